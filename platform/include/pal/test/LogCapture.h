#pragma once
// Every platform log line written while it lives, in order (texts without function and line).
#include <string>
#include <vector>

namespace pal::test {

class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<std::string>& Lines() const { return m_lines; }
    void Clear() { m_lines.clear(); }
    // Whether any line contains the text.
    bool Contains(const std::string& text) const;
    int Count(const std::string& text) const;

private:
    std::vector<std::string> m_lines;
    int m_observerId = 0;
};

}  // namespace pal::test
