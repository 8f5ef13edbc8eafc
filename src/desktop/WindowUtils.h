#pragma once

class QPainter;
class QWidget;

// Small things done to windows and their controls.
namespace tally::desktop {

// Centres the window (its frame) on the available area of its screen. A
// window larger than that area keeps its top-left corner inside it.
void centerOnScreen(QWidget* window);

// Shows the window if it was minimised, raises it and asks for the focus.
// False for no window.
bool bringToFront(QWidget* window);

// A close request like the window's own close command.
void requestClose(QWidget* window);

// Selects the whole text of the edit box (line edit, editable combo box or
// spin box); other widgets are left alone.
void selectAllText(QWidget* widget);

// Paints the window's background in the palette's window colour.
void paintWindowBackground(QWidget* window, QPainter& painter);

} // namespace tally::desktop
