#pragma once

#include <QIcon>
#include <QString>

class QWidget;

namespace tally::desktop {

// The icon resource ":/icons/<name>.svg", answered from the pictures drawn
// ahead (":/icons/<name>_<size>.png") where there is one for the size asked
// for; a null icon when the program has no icon of that name.
QIcon appIcon(const QString& resourceName);

// The SVG picture at that path, read the first time the icon is drawn; a
// null icon when there is no such file.
QIcon scalableIcon(const QString& svgPath);

// The window's icon from that icon resource.
void setAppWindowIcon(QWidget* window, const QString& resourceName);

} // namespace tally::desktop
