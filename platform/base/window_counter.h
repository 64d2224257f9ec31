#pragma once
// The number of child windows created so far. Each new child window takes the next value as its number (its
// tag, the key of the interface lock and of the Window menu). It lives here, under every window folder, so
// the windows of any folder number themselves one way.
namespace kelto {

extern int WindowCounter;

}  // namespace kelto
