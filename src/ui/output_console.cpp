// The output console: a read-only text window that collects everything the
// emulator and its listing write. It is fed from the host layer's poll loop
// while the child runs and Qt's event loop is blocked, so it lets Qt paint
// now and then itself.
#include "ui/output_console.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFontDatabase>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QStringDecoder>
#include <QTextCursor>

class OutputConsole : public QPlainTextEdit {
  public:
    OutputConsole() {
        setWindowTitle(QStringLiteral("xMAME"));
        setReadOnly(true);
        setUndoRedoEnabled(false);
        setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
        setLineWrapMode(QPlainTextEdit::WidgetWidth);
        move(8, 20);
        resize(600, 400);
    }

    void append(std::string_view bytes) {
        // One decoder for the whole run: a UTF-8 sequence split between two
        // reads is completed by the next one; invalid bytes become U+FFFD.
        const QString text = breakLongLines(
            decoder_.decode(QByteArrayView(bytes.data(), static_cast<qsizetype>(bytes.size()))));
        if (!isVisible())
            show();
        if (!text.isEmpty()) {
            QScrollBar* bar = verticalScrollBar();
            const bool following = bar->value() == bar->maximum();
            QTextCursor end(document());
            end.movePosition(QTextCursor::End);
            end.insertText(text);
            if (following)
                bar->setValue(bar->maximum());
        }
        // Painting for every chunk would slow a chatty child down; a few
        // times a second is enough to watch it.
        if (!paintClock_.isValid() || paintClock_.elapsed() >= 100) {
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
            paintClock_.restart();
        }
    }

  private:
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

    QStringDecoder decoder_{QStringDecoder::Utf8};
    qsizetype lineLength_ = 0;
    QElapsedTimer paintClock_;
};

OutputConsole* createOutputConsole() {
    return new OutputConsole;
}

void appendConsoleOutput(OutputConsole* console, std::string_view bytes) {
    if (console == nullptr || bytes.empty())
        return;
    console->append(bytes);
}

void destroyOutputConsole(OutputConsole* console) {
    delete console;
}
