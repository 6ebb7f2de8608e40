#pragma once

#include <QByteArray>
#include <QString>
#include <utility>

namespace brenmoor::archive_core {

// Overwrites every character `text` holds, its whole buffer (also what lies before or after the
// characters it shows now: Qt leaves removed ones there), where no other string shares it.
// A shared buffer is left as it is: it is not this string's to change.
void overwrite(QString& text);
void overwrite(QByteArray& bytes);

// A password as the person typed it, held by one owner at a time: it cannot be copied, and its
// characters are overwritten where it lets go of them (cleared, moved onto or destroyed). Qt's
// strings share their buffers and only a buffer this alone holds can be overwritten, so it is
// made from the one string that held the typed text (presentation/password_entry.h does that).
class PasswordText {
  public:
    PasswordText() = default;
    explicit PasswordText(QString text) : text_(std::move(text)) {}
    PasswordText(PasswordText&& other) noexcept : text_(std::exchange(other.text_, QString())) {}
    PasswordText& operator=(PasswordText&& other) noexcept;
    PasswordText(const PasswordText&) = delete;
    PasswordText& operator=(const PasswordText&) = delete;
    ~PasswordText() { clear(); }

    bool isEmpty() const { return text_.isEmpty(); }
    qsizetype length() const { return text_.size(); }
    // Whether it alone holds its characters, so that clear() overwrites every copy Qt made of
    // them in this buffer.
    bool ownsItsCharacters() const { return !text_.isEmpty() && text_.isDetached(); }

    // Calls `use` with the password as NUL-terminated UTF-8, overwritten as soon as it returns.
    template <typename Use>
    auto withUtf8(Use&& use) const {
        struct Overwritten {
            QByteArray bytes;
            ~Overwritten() { overwrite(bytes); }
        } utf8{text_.toUtf8()};
        return std::forward<Use>(use)(utf8.bytes.constData());
    }

    void clear();

  private:
    QString text_;
};

// The passwords a job is given; none where it gets none.
struct JobPasswords {
    const PasswordText* archive = nullptr;  // opens the RAR
    const PasswordText* zip = nullptr;      // protects the ZIP
};

}  // namespace brenmoor::archive_core
