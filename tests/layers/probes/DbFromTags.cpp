// Compiled against the analyser's tags layer only: its own header is found, its sibling the database's is not.
#include "analyzer/tags/TagFile.h"

#include "analyzer/db/ResultDatabase.h"
