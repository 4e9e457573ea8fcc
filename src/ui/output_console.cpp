// The output console: a read-only text window that shows what the emulator
// and its listing write. It keeps the latest output only, so that a chatty
// emulator costs neither memory nor time in proportion to what it writes:
// bytes are collected as they come and put on screen a few times a second,
// by then cut to what the window keeps.
#include "ui/output_console.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFontDatabase>
#include <QLabel>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QStringDecoder>
#include <QTextBlock>
#include <QTextCursor>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindow>
#include <cstring>
#include <memory>
#include <string>

namespace {

// Thousands separated by commas, whatever the locale: "1,234".
QString groupedNumber(long long value) {
    QString digits = QString::number(value);
    for (qsizetype i = digits.size() - 3; i > 0; i -= 3)
        digits.insert(i, u',');
    return digits;
}

qsizetype countNewlines(const char* from, const char* to) {
    qsizetype count = 0;
    while (from < to) {
        const void* found = std::memchr(from, '\n', static_cast<std::size_t>(to - from));
        if (found == nullptr)
            break;
        ++count;
        from = static_cast<const char*>(found) + 1;
    }
    return count;
}

class ConsoleWindow : public QWidget {
  public:
    ConsoleWindow() : QWidget(nullptr, Qt::Window) {
        setWindowTitle(QStringLiteral("xMAME"));
        // Output comes while a game has the keyboard; the console must not
        // take it when it appears.
        setAttribute(Qt::WA_ShowWithoutActivating);
        auto* column = new QVBoxLayout(this);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(0);
        note_ = new QLabel;
        note_->setObjectName(QStringLiteral("leftOutNote"));
        note_->setTextFormat(Qt::PlainText);
        note_->setContentsMargins(4, 2, 4, 2);
        note_->hide();
        column->addWidget(note_);
        text_ = new QPlainTextEdit;
        text_->setReadOnly(true);
        text_->setUndoRedoEnabled(false);
        text_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
        text_->setLineWrapMode(QPlainTextEdit::WidgetWidth);
        column->addWidget(text_);
        move(8, 20);
        resize(600, 400);
        flushTimer_.setSingleShot(true);
        flushTimer_.setInterval(paintInterval);
        QObject::connect(&flushTimer_, &QTimer::timeout, this, [this] { flush(); });
    }

    void append(std::string_view bytes) {
        if (!isVisible())
            show();
        pending_.append(bytes);
        pendingNewlines_ += countNewlines(bytes.data(), bytes.data() + bytes.size());
        // Cut only once twice the bound has gathered, so that each cut
        // looks at as many bytes as it drops: linear in the output.
        if (pendingNewlines_ > 2 * maxLines || pending_.size() > 2 * maxBytes)
            trimPending();
        // Putting every chunk on screen would slow a chatty child down; a
        // few times a second is enough to watch it.
        if (!paintClock_.isValid() || paintClock_.elapsed() >= paintInterval) {
            flush();
            QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
            paintClock_.restart();
        } else if (!flushTimer_.isActive()) {
            flushTimer_.start();
        }
    }

    void flush() {
        flushTimer_.stop();
        if (pending_.empty())
            return;
        trimPending();
        if (clearShown_) {
            // Line ends, as everywhere: a last line without one goes on in
            // what was cut from the pending bytes, and is counted there.
            leftOutLines_ += text_->document()->blockCount() - 1;
            text_->clear();
            decoder_.resetState();
            lineLength_ = 0;
            clearShown_ = false;
        }
        // One decoder for the whole run: a UTF-8 sequence split between two
        // reads is completed by the next one; invalid bytes become U+FFFD.
        const QString text = breakLongLines(decoder_.decode(
            QByteArrayView(pending_.data(), static_cast<qsizetype>(pending_.size()))));
        pending_.clear();
        pendingNewlines_ = 0;
        if (!text.isEmpty()) {
            QScrollBar* bar = text_->verticalScrollBar();
            const bool following = bar->value() == bar->maximum();
            QTextCursor end(text_->document());
            end.movePosition(QTextCursor::End);
            end.insertText(text);
            trimShown();
            if (following)
                bar->setValue(bar->maximum());
        }
        updateNote();
    }

    // While the emulator runs the console stays out of the game's way: it
    // takes no focus and stays beneath the other windows. A window already
    // shown is changed in place; setWindowFlags would unmap it.
    void setGameRunning(bool running) {
        Qt::WindowFlags flags = windowFlags();
        flags.setFlag(Qt::WindowDoesNotAcceptFocus, running);
        flags.setFlag(Qt::WindowStaysOnBottomHint, running);
        if (QWindow* window = windowHandle()) {
            overrideWindowFlags(flags);
            window->setFlags(flags);
        } else {
            setWindowFlags(flags);
        }
    }

    // Brings the console above the main window that was shown just now.
    // The window manager activates that window a moment later, and a
    // console activated before would end up beneath it again; so this
    // waits until the application has its active window, a second at most.
    // An activation rather than a bare raise: a window manager that
    // prevents focus stealing (openbox) takes a raise for a wish for
    // attention and leaves the window where it is.
    void comeForward() {
        auto* timer = new QTimer(this);
        timer->setInterval(20);
        QObject::connect(timer, &QTimer::timeout, this, [this, timer, tries = 0]() mutable {
            if (QApplication::activeWindow() == nullptr && ++tries < 50)
                return;
            timer->deleteLater();
            raise();
            activateWindow();
        });
        timer->start();
    }

    QPlainTextEdit* text() const { return text_; }

  private:
    static constexpr int paintInterval = 100; // ms
    static constexpr qsizetype maxLines = 10'000;
    static constexpr std::size_t maxBytes = 4u << 20;

    // The lines on screen; the empty block after a final line end is none.
    qsizetype shownLines() const {
        const QTextDocument* document = text_->document();
        qsizetype lines = document->blockCount();
        if (document->lastBlock().length() <= 1)
            --lines;
        return lines;
    }

    // Keeps the last maxLines lines and maxBytes bytes of what is pending,
    // cut after a line end where there is one; whatever is on screen is
    // older still and goes too.
    void trimPending() {
        if (pendingNewlines_ <= maxLines && pending_.size() <= maxBytes)
            return;
        const char* begin = pending_.data();
        const char* end = begin + pending_.size();
        // Back from the end, line end by line end, until maxLines lines
        // stand after one; a last line without its end counts as a line.
        const char* cut = begin;
        qsizetype lines = pending_.back() != '\n' ? 1 : 0;
        for (const char* p = end;;) {
            const void* found = ::memrchr(begin, '\n', static_cast<std::size_t>(p - begin));
            if (found == nullptr)
                break;
            p = static_cast<const char*>(found);
            if (lines == maxLines) {
                cut = p + 1;
                break;
            }
            ++lines;
        }
        if (static_cast<std::size_t>(end - cut) > maxBytes) {
            cut = end - maxBytes;
            const void* lineEnd = cut[-1] == '\n'
                                      ? cut - 1
                                      : std::memchr(cut, '\n', static_cast<std::size_t>(end - cut));
            if (lineEnd != nullptr && static_cast<const char*>(lineEnd) + 1 < end) {
                cut = static_cast<const char*>(lineEnd) + 1;
            } else {
                while (cut < end && (static_cast<unsigned char>(*cut) & 0xc0) == 0x80)
                    ++cut; // not inside a UTF-8 sequence
            }
        }
        if (cut == begin)
            return;
        const qsizetype dropped = countNewlines(begin, cut);
        leftOutLines_ += dropped;
        pendingNewlines_ -= dropped;
        pending_.erase(0, static_cast<std::size_t>(cut - begin));
        clearShown_ = true;
    }

    // Drops whole lines from the top until the shown text is within the
    // bounds, in one edit.
    void trimShown() {
        QTextDocument* document = text_->document();
        qsizetype lines = shownLines();
        // Without the separator that ends every document.
        qsizetype characters = document->characterCount() - 1;
        if (lines <= maxLines && static_cast<std::size_t>(characters) <= maxBytes)
            return;
        QTextBlock block = document->firstBlock();
        qsizetype dropped = 0;
        while (block.isValid() && block != document->lastBlock() &&
               (lines > maxLines || static_cast<std::size_t>(characters) > maxBytes)) {
            characters -= block.length();
            --lines;
            ++dropped;
            block = block.next();
        }
        QTextCursor cut(document);
        cut.setPosition(block.position(), QTextCursor::KeepAnchor);
        cut.removeSelectedText();
        leftOutLines_ += dropped;
    }

    void updateNote() {
        if (leftOutLines_ == 0)
            return;
        note_->setText(
            leftOutLines_ == 1
                ? QStringLiteral("(1 earlier line left out)")
                : QStringLiteral("(%1 earlier lines left out)").arg(groupedNumber(leftOutLines_)));
        note_->show();
    }

    // Laying out one text block costs in proportion to its length, and a
    // block that grows with every chunk would make output without line
    // ends quadratic. So no shown line grows past a bound: a longer one is
    // broken there, which looks the same as the wrap it would get anyway.
    static constexpr qsizetype maxLineLength = 4096;
    QString breakLongLines(QString text) {
        qsizetype from = 0;
        QString out;
        for (qsizetype i = 0; i < text.size(); ++i) {
            if (text[i] == u'\n') {
                lineLength_ = 0;
            } else if (++lineLength_ > maxLineLength) {
                out += QStringView(text).mid(from, i - from);
                out += u'\n';
                from = i;
                lineLength_ = 1;
            }
        }
        if (from == 0)
            return text;
        out += QStringView(text).mid(from);
        return out;
    }

    QLabel* note_ = nullptr;
    QPlainTextEdit* text_ = nullptr;
    std::string pending_;
    qsizetype pendingNewlines_ = 0;
    bool clearShown_ = false;
    long long leftOutLines_ = 0;
    QStringDecoder decoder_{QStringDecoder::Utf8};
    qsizetype lineLength_ = 0;
    QElapsedTimer paintClock_;
    QTimer flushTimer_;
};

} // namespace

// The window is made with the first output, or when a test asks for its
// text: most runs write nothing before the main window is up, and a text
// window with its fixed font costs the start a few milliseconds.
class OutputConsole {
  public:
    ConsoleWindow& window() {
        if (!window_) {
            window_ = std::make_unique<ConsoleWindow>();
            if (gameRunning_)
                window_->setGameRunning(true);
        }
        return *window_;
    }
    ConsoleWindow* existing() const { return window_.get(); }
    void setGameRunning(bool running) {
        gameRunning_ = running;
        if (window_)
            window_->setGameRunning(running);
    }

  private:
    std::unique_ptr<ConsoleWindow> window_;
    bool gameRunning_ = false;
};

OutputConsole* createOutputConsole() {
    return new OutputConsole;
}

void appendConsoleOutput(OutputConsole* console, std::string_view bytes) {
    if (console == nullptr || bytes.empty())
        return;
    console->window().append(bytes);
}

void flushConsoleOutput(OutputConsole* console) {
    if (console != nullptr && console->existing() != nullptr)
        console->existing()->flush();
}

void consoleGameStarted(OutputConsole* console) {
    if (console != nullptr)
        console->setGameRunning(true);
}

void consoleGameEnded(OutputConsole* console, bool failed) {
    if (console == nullptr)
        return;
    flushConsoleOutput(console);
    console->setGameRunning(false);
    ConsoleWindow* window = console->existing();
    if (failed && window != nullptr && window->isVisible())
        window->comeForward();
}

void turnConsoleEvents() {
    // Painting, exposure and timers; the user's input waits, so that no
    // command of the main window can run while the emulator does.
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

QPlainTextEdit* consoleText(OutputConsole* console) {
    return console != nullptr ? console->window().text() : nullptr;
}

void destroyOutputConsole(OutputConsole* console) {
    delete console;
}
