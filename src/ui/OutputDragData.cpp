/*
 * Offers two file-list formats for a drag and runs the decoding callback at most once, on the
 * first request made after the left button is up; m_state decides what every later request gets.
 */
#include "ui/OutputDragData.h"

#include "ui/ClipboardFormats.h"
#include "ui/PointerButtons.h"

COutputDragData::COutputDragData(QStringList files, std::function<bool()> decode)
    : m_files(std::move(files)), m_decode(std::move(decode)) {}

QStringList COutputDragData::formats() const {
    return {QString::fromLatin1(kUriListMime), QString::fromLatin1(kGnomeFilesMime)};
}

bool COutputDragData::hasFormat(const QString& mimeType) const {
    return formats().contains(mimeType);
}

void COutputDragData::Withdraw() {
    if (m_state == State::Waiting) m_state = State::Withdrawn;
}

// Decoding is set before the callback runs, so a request arriving meanwhile finds no Waiting state
// and cannot start a second decoding.
void COutputDragData::DecodeOnce() const {
    m_state = State::Decoding;
    m_state = m_decode() ? State::Decoded : State::Failed;
}

QVariant COutputDragData::retrieveData(const QString& mimeType, QMetaType) const {
    if (!hasFormat(mimeType)) return {};
    // While the button is held the drag goes on: the target only looks.
    const bool dropped = !IsLeftButtonHeld();
    if (dropped && m_state == State::Waiting) DecodeOnce();
    if (m_state != State::Waiting && m_state != State::Decoded) return {};
    return mimeType == QLatin1String(kUriListMime) ? UriListBytes(m_files)
                                                   : GnomeCopiedFilesBytes(m_files);
}
