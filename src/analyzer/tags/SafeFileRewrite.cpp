/*
 * Runs a rewrite as a chain of steps in which the first failure stops the rest and leaves its
 * reason in one shared error string. The original is opened and held, copied, the copy edited,
 * flushed and checked, and the rename comes last. A separate clean-up goes through a folder and
 * removes copies that were left behind.
 */
#include "analyzer/tags/SafeFileRewrite.h"

#include "analyzer/platform/FolderListing.h"
#include "analyzer/platform/PathNames.h"
#include "analyzer/platform/RewriteFiles.h"
#include "analyzer/tags/RewriteCopyName.h"

#include <vector>

namespace
{
// The flow of a checked rewrite, the same on every platform; RewriteFiles takes each step
// by the system's own rules. The copy is removed with this object unless it replaced the
// original.
class Rewrite
{
public:
    Rewrite (const std::string& pathToChange, const CopyEdit& editToApply, const CopyCheck& checkToApply)
        : givenPath (pathToChange)
        , edit (editToApply)
        , check (checkToApply)
    {
    }

    RewriteResult run()
    {
        RewriteResult result;
        result.replaced = openOriginal() && makeCopy() && applyEdit() && replaceOriginal();
        result.error = error;
        return result;
    }

private:
    bool fail (const std::string& reason)
    {
        error = reason;
        return false;
    }

    // True when the step went through; otherwise its reason is the run's error.
    bool step (const std::string& failure)
    {
        // Success stores an empty string, which also clears the reason of an earlier step.
        error = failure;
        return failure.empty();
    }

    bool openOriginal() { return step (files.openOriginal (givenPath)) && step (files.refusal()) && step (files.holdOriginal()); }

    bool makeCopy()
    {
        const auto& target = files.originalPath();
        bool created = false;

        // A failure without a reason is retried under a new random name, up to eight times; one
        // with a reason ends the run.
        for (int attempt = 0; attempt < 8 && ! created; ++attempt)
        {
            copyPath = joinedPath (folderOf (target), copyNameFor (nameOf (target)));
            created = files.createCopy (copyPath, error);

            if (! created && ! error.empty())
                return false;
        }

        if (! created)
            return fail ("cannot make a copy in its folder");

        // Held before any contents arrive, so that a clean-up running meanwhile does not take the
        // copy for an abandoned one.
        if (! files.holdCopy())
            return fail ("the copy was taken by another program");

        return step (files.copyContents());
    }

    bool applyEdit()
    {
        if (! edit (copyPath, error))
            return false;

        // The check comes after the flush and judges the edited copy; when it fails,
        // replaceOriginal is never reached.
        return step (files.flushCopy()) && check (files.originalPath(), copyPath, error);
    }

    bool replaceOriginal()
    {
        if (! step (files.keepOwnerAndAttributes()))
            return false;

        // Compared as late as possible, since a change made to the original after it was copied
        // would be lost in the replacement.
        if (! files.originalUnchanged())
            return fail ("the file changed while it was being tagged");

        return step (files.replaceOriginal());
    }

    const std::string givenPath;
    // Both are references to the caller's functions, which must outlive this object.
    const CopyEdit& edit;
    const CopyCheck& check;
    RewriteFiles files;
    std::string copyPath, error;
};
} // namespace

RewriteResult rewriteThroughCopy (const std::string& path, const CopyEdit& edit, const CopyCheck& check)
{
    return Rewrite (path, edit, check).run();
}

std::string whyNotRewritable (const std::string& path) { return rewriteRefusal (path); }

int removeLeftoverCopies (const std::string& folder)
{
    std::vector<std::string> names;

    if (listFolder (folder, names) != 0)
        return 0;

    int removed = 0;

    // The name alone is not enough, as a copy may still be in use by another run; only actual
    // removals are counted.
    for (const auto& name : names)
        if (isRewriteCopyName (name) && removeIfAbandoned (folder, name))
            ++removed;

    return removed;
}
