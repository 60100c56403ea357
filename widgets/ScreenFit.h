#pragma once

#include <QSize>

class QWidget;

namespace tarnbeck {

// A window's size rule meets the screen it opens on: never more than the screen's available
// area (the screen less its panels), at any scale.
namespace ScreenFit {

// `wanted`, cut down to what the available area of the window's screen holds with the window's frame.
QSize fitted(const QWidget& window, QSize wanted);
// Sizes the window to `wanted` as far as the screen allows, and centres it in the available area. A
// window not yet shown is fitted again as it is first shown, its frame then known.
void placeCentred(QWidget& window, QSize wanted);

// `page` in a frameless scroll area: on a screen too small for the page, it scrolls rather than
// push the window past the screen's edge.
QWidget* scrolling(QWidget* page, QWidget* parent);

} // namespace ScreenFit

} // namespace tarnbeck
