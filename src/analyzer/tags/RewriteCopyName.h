#pragma once

#include <string>

// The names of the copies a checked rewrite works on, the same on every platform.

// ".vyrkey-tmp-<8 hex>-<original name>", or with only the extension when that is too long.
std::string copyNameFor (const std::string& originalName);

// True for the names of the copies rewriteThroughCopy makes.
bool isRewriteCopyName (const std::string& fileName);
