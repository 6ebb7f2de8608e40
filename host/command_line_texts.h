#pragma once

// What the program says on its command line, in its one language, byte for byte as written.
namespace brenmoor::host::texts {

inline constexpr char kHelp[] =
    "Использование: brenmoor [ПАРАМЕТР…] [АРХИВ]\n"
    "Превращает архив RAR (RAR 1.5–4.x или RAR5) в новый ZIP с теми же файлами и папками.\n"
    "Исходный архив не изменяется, ничего не покидает компьютер.\n"
    "\n"
    "  АРХИВ          RAR или любой том набора: окно открывается с ним\n"
    "  -h, --help     показать эту справку и выйти\n"
    "  -v, --version  показать версию и выйти\n"
    "  --             дальше только имя архива, даже если оно начинается с «-»\n"
    "\n"
    "Принимаются и параметры Qt, например -platform или -style.\n";
// %s: the version.
inline constexpr char kVersionLine[] = "brenmoor %s\n";
// %s: the option given.
inline constexpr char kUnknownOption[] =
    "brenmoor: неизвестный параметр «%s»\n"
    "Использование: brenmoor [ПАРАМЕТР…] [АРХИВ]; справка: brenmoor --help\n";

}  // namespace brenmoor::host::texts
