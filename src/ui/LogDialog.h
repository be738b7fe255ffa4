#pragma once
// The log window: the lines scanning and extraction write (files read,
// parts found, files extracted, every decoding error), in the colours their
// marks give. Modeless; Close and Escape only hide it, and the text stays.
// It keeps at most kLogTextLimit characters: the oldest lines go first.

#include <QColor>
#include <QDialog>
#include <QString>
#include <string>
#include <string_view>

#include "app/SettingsFile.h"

class CSettings;
class QPushButton;
class QTextEdit;

class CLogDialog : public QDialog {
    Q_OBJECT

  public:
    // The log keeps this many characters (the text limit -1 of LogTrimLength).
    static constexpr long kLogTextLimit = 60000;

    // Takes the saved rectangle of section "LogWindow" from settings when it
    // fits on the screen; the window stays hidden until shown.
    CLogDialog(QWidget* parent, CSettings& settings, const CSettingsFile& file);
    // Writes the window's normal rectangle into the settings file and into
    // settings.
    ~CLogDialog() override;

    // Appends a log text with its colour marks at the end and keeps the end
    // in view. "\r\n" and "\n" end lines; a lone "\r" is dropped.
    void AppendLog(std::string_view text);
    void ClearLog();

    QString PlainText() const;
    // The colour the character at position is drawn in.
    QColor ColourAt(int position) const;
    // Line feeds in the text, as the trimming counts them.
    size_t LineFeedCount() const { return m_nLineFeeds; }

  private:
    QTextEdit* m_pText = nullptr;
    QPushButton* m_pClearButton = nullptr;
    QPushButton* m_pCloseButton = nullptr;
    CSettings& m_settings;
    CSettingsFile m_file;
    // One byte per character of the document, '\n' where a line ends, and
    // the number of those: the trimming reads this instead of the document.
    std::string m_strShadow;
    size_t m_nLineFeeds = 0;
    // The colour the last mark set: a text without a mark at its start goes
    // on in it. Black is the palette's text colour (m_bNormalColour).
    bool m_bNormalColour = true;
    QColor m_currentColour;
};
