#include "core/HeadlessHost.h"

void CHeadlessHost::AppendLog(std::string_view text) {
    m_strLog.append(text);
    if (m_pLog) m_pLog->write(text.data(), static_cast<std::streamsize>(text.size()));
}

bool CHeadlessHost::PumpMessages() {
    ++m_nPumps;
    return m_onPump ? m_onPump() : true;
}
