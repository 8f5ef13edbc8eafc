#pragma once

// Every text of start-up and of the tray the user reads, in one place. They
// are the program's own and compared exactly.
namespace tally::texts {

// The tray menu and its help submenu.
inline constexpr char TrayOpen[] = "Открыть";
inline constexpr char TrayStartWithSession[] = "Запускать при входе в систему";
inline constexpr char TrayHelp[] = "Справка";
inline constexpr char TrayExit[] = "Выход";
inline constexpr char HelpContents[] = "&Содержание...";
inline constexpr char HelpAbout[] = "О программе...";

// After the data folder's path and two line breaks.
inline constexpr char DataDirectoryFailed[] = "\n\nНе удаётся создать или открыть каталог данных.";

} // namespace tally::texts
