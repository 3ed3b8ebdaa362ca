/*
 * Collects the text of platform log lines while the object lives. The observer holds this, so the
 * destructor must unregister it.
 */
#include "pal/test/LogCapture.h"

#include "pal/system/PlatformLog.h"

namespace pal::test {

LogCapture::LogCapture()
{
    m_observerId = pal::system::AddPlatformLogObserver(
        [this](const std::string&, int, const std::string& text) { m_lines.push_back(text); });
}

LogCapture::~LogCapture()
{
    pal::system::RemovePlatformLogObserver(m_observerId);
}

bool LogCapture::Contains(const std::string& text) const
{
    return Count(text) > 0;
}

// Counts matching lines, not occurrences within a line; an empty text matches every captured line.
int LogCapture::Count(const std::string& text) const
{
    int count = 0;
    for (const std::string& line : m_lines) {
        if (line.find(text) != std::string::npos) {
            ++count;
        }
    }
    return count;
}

}  // namespace pal::test
