// The design size of the main window's client area: the window's size when
// it is not maximised, and the size of the screens shown in its place (the
// search-kind question).
#pragma once

constexpr int DesignClientWidth = 1016;
constexpr int DesignClientHeight = 565;
