#pragma once

// Copies every extended attribute of one open file to another: user attributes (desktop
// tags, other programs' markers) and the access control list, which Linux keeps as one.
// 0, or the errno value of the first attribute that could not be copied. Linux only.
int copyExtendedAttributes (int fromDescriptor, int toDescriptor);
