#pragma once

#include "analyzer/tags/RewriteCopyName.h"

#include <functional>
#include <string>

// Changes a file without ever leaving it damaged: the change is made on a copy in the same
// folder, the copy is checked, and only then does it replace the original in one rename,
// with the original's permissions and owner. On any failure the original is untouched and
// the copy removed. A copy left behind by a killed process is recognised by its name and
// removed by removeLeftoverCopies.

// Edits the copy in place (its path keeps the original's extension).
using CopyEdit = std::function<bool (const std::string& copyPath, std::string& error)>;

// Checks the edited copy against the original before it may replace it.
using CopyCheck = std::function<bool (const std::string& originalPath, const std::string& copyPath, std::string& error)>;

struct RewriteResult
{
    bool replaced = false;
    std::string error; // why the file was left as it was
};

RewriteResult rewriteThroughCopy (const std::string& path, const CopyEdit& edit, const CopyCheck& check);

// Why rewriteThroughCopy would refuse the file before making a copy (read-only, hard-linked,
// another user's, ...), found without changing anything; empty when it would go ahead.
std::string whyNotRewritable (const std::string& path);

// Removes the copies in folder that no running process holds any more. Returns how many.
int removeLeftoverCopies (const std::string& folder);
