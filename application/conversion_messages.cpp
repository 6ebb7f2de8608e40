#include "application/conversion_messages.h"

#include <algorithm>
#include <cctype>

#include "core/include/brenmoor_core.h"

namespace brenmoor::application {

std::optional<std::string_view> archive_error(std::int32_t code) {
    switch (code) {
        case BRENMOOR_NOT_RAR:
            return "Этот файл не является поддерживаемым RAR-архивом. Выберите RAR или RAR5.";
        case BRENMOOR_IO_FAILURE:
            return "Не удалось прочитать или записать файл. Проверьте доступ и свободное место.";
        case BRENMOOR_CANCELLED:
            return std::nullopt;
        case BRENMOOR_ENCRYPTED:
            return "Архив защищён паролем. В этой версии поддерживаются архивы без пароля.";
        case BRENMOOR_UNSUPPORTED_ENTRY:
            return "В архиве есть ссылки, повторяющиеся имена или неподдерживаемые пути. "
                   "Конвертация остановлена.";
        case BRENMOOR_LIMIT_EXCEEDED:
            return "Архив превышает лимит: 16 ГБ распакованных данных или 100 000 записей.";
        case BRENMOOR_MULTI_VOLUME:
            return "Многотомные архивы пока не поддерживаются. Выберите RAR, состоящий из одного "
                   "файла.";
        default:
            return "Не удалось прочитать архив. Возможно, он повреждён, состоит из нескольких "
                   "частей или использует неподдерживаемое сжатие.";
    }
}

std::string_view cancelled_sentence() {
    return "Конвертация отменена.";
}

std::string_view output_exists_sentence() {
    return "Файл с таким именем уже есть, он не будет заменён. Укажите другое имя.";
}

std::string output_name(std::optional<std::string_view> archive_name) {
    if (!archive_name) return "archive.zip";
    std::string_view name = *archive_name;
    constexpr std::string_view kRar = ".rar";
    if (name.size() >= kRar.size()) {
        const std::string_view tail = name.substr(name.size() - kRar.size());
        const bool is_rar = std::equal(tail.begin(), tail.end(), kRar.begin(), [](char a, char b) {
            return std::tolower(static_cast<unsigned char>(a)) == b;
        });
        if (is_rar) name.remove_suffix(kRar.size());
    }
    return std::string(name) + ".zip";
}

}  // namespace brenmoor::application
