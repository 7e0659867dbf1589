/*
 * Checks that the documents folder lies inside the temporary home.
 */
#include "ScopedTempHome.h"
#include <gtest/gtest.h>
TEST (ScopedTempHome, DocumentsFollowHome)
{
    ScopedTempHome home;
    EXPECT_TRUE (home.documents().isAChildOf (home.folder()));
}
