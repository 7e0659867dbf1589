#pragma once

#include <memory>
#include <string>

// The system's steps of a checked rewrite, whose flow is rewriteThroughCopy's
// (tags/SafeFileRewrite.h): the original held open and locked while a copy beside it is
// made, edited, checked and moved over it. Each step returns why it failed, or an empty
// string. A copy this object made is removed with it unless it replaced the original.
class RewriteFiles
{
public:
    RewriteFiles();
    ~RewriteFiles();
    RewriteFiles (const RewriteFiles&) = delete;
    RewriteFiles& operator= (const RewriteFiles&) = delete;

    // A symbolic link is followed, so that the file it names is changed and the link stays.
    std::string openOriginal (const std::string& path);
    const std::string& originalPath() const; // once opened: the file the path leads to

    // What keeps the opened file from being replaced by a copy, from its status alone.
    std::string refusal() const;

    // Held until the replacement: a cooperating program does not change the file meanwhile.
    std::string holdOriginal();

    // False with no error when the name is taken already, so that another is tried.
    bool createCopy (const std::string& copyPath, std::string& error);
    // Held until the end, so that another run's clean-up knows the copy is in use.
    bool holdCopy();
    std::string copyContents();
    std::string flushCopy(); // after the edit: the copy's data is on the disk

    // The owner, permissions and attributes a user may have set, given to the copy.
    std::string keepOwnerAndAttributes();
    // The original is still the file it was when opened, unchanged.
    bool originalUnchanged() const;
    std::string replaceOriginal();

private:
    struct Files;
    std::unique_ptr<Files> files;
};

// Why the file a path leads to could not be rewritten through a copy, found without
// changing anything; empty when it could.
std::string rewriteRefusal (const std::string& path);

// Removes the copy in folder of the given name when whoever made it has exited; true when
// it was removed.
bool removeIfAbandoned (const std::string& folder, const std::string& name);
