/*
 * Keeps typed settings in memory under string keys and moves them to and from a text file. Add,
 * Set and Remove change only the map; nothing reaches the file until Save, and Load drops the
 * map's contents before reading. Each value is held as text plus a kind, and a Get succeeds only
 * for the kind that was stored. Escaping keeps tabs and line ends inside a key or value from
 * breaking the line format.
 */
#include "pal/app/AppRegistry.h"

#include <cstdlib>

#include "pal/io/File.h"

namespace pal::app {

using pal::base::String;

namespace {

constexpr const char* REGISTRY_PATH = "/Home/AppRegistry.ini";

// One line per value: key, tab, kind letter, tab, value; backslashes, tabs and line ends escaped.
std::string Escape(const std::string& text)
{
    std::string out;
    for (char c : text) {
        switch (c) {
        case '\\': out += "\\\\"; break;
        case '\t': out += "\\t"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        default: out += c;
        }
    }
    return out;
}

// Works in one pass from left to right, so an escaped backslash is used up before the next
// character is looked at: two backslashes and a t give a backslash and a t, not a tab. A single
// backslash at the very end is kept.
std::string Unescape(const std::string& text)
{
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\\' && i + 1 < text.size()) {
            ++i;
            out += text[i] == 't' ? '\t' : text[i] == 'n' ? '\n' : text[i] == 'r' ? '\r' : text[i];
        } else {
            out += text[i];
        }
    }
    return out;
}

std::string Number(double value)
{
    // 17 significant digits bring any finite double back exactly: 0.1 is stored as
    // 0.10000000000000001.
    char text[64];
    std::snprintf(text, sizeof text, "%.17g", value);
    return text;
}

}  // namespace

// Add passes mustBeNew and Set passes mustExist. The whole Value is replaced, kind included, so
// Set can turn an int entry into text, after which the int Get returns E_INVALID_ARG.
result AppRegistry::Put(const String& key, Value value, bool mustExist, bool mustBeNew)
{
    if (key.IsEmpty()) {
        return E_INVALID_ARG;
    }
    const bool exists = m_values.count(key) != 0;
    if (mustBeNew && exists) {
        return E_ALREADY_EXIST;
    }
    if (mustExist && !exists) {
        return E_OBJ_NOT_FOUND;
    }
    m_values[key] = std::move(value);
    return E_SUCCESS;
}

result AppRegistry::Add(const String& key, int value)
{
    return Put(key, Value{Value::INT, String(std::to_string(value))}, false, true);
}

result AppRegistry::Add(const String& key, const String& value) { return Put(key, Value{Value::TEXT, value}, false, true); }

result AppRegistry::Add(const String& key, double value)
{
    return Put(key, Value{Value::REAL, String(Number(value))}, false, true);
}

result AppRegistry::Set(const String& key, int value)
{
    return Put(key, Value{Value::INT, String(std::to_string(value))}, true, false);
}

result AppRegistry::Set(const String& key, const String& value) { return Put(key, Value{Value::TEXT, value}, true, false); }

result AppRegistry::Set(const String& key, double value)
{
    return Put(key, Value{Value::REAL, String(Number(value))}, true, false);
}

// value is written only on success, so a caller's default survives a missing key or a wrong kind.
// Kinds are not converted: an INT entry is refused by the double Get.
result AppRegistry::Get(const String& key, int& value) const
{
    auto it = m_values.find(key);
    if (it == m_values.end()) {
        return E_OBJ_NOT_FOUND;
    }
    if (it->second.kind != Value::INT) {
        return E_INVALID_ARG;
    }
    value = std::atoi(it->second.text.ToStdString().c_str());
    return E_SUCCESS;
}

result AppRegistry::Get(const String& key, String& value) const
{
    auto it = m_values.find(key);
    if (it == m_values.end()) {
        return E_OBJ_NOT_FOUND;
    }
    if (it->second.kind != Value::TEXT) {
        return E_INVALID_ARG;
    }
    value = it->second.text;
    return E_SUCCESS;
}

result AppRegistry::Get(const String& key, double& value) const
{
    auto it = m_values.find(key);
    if (it == m_values.end()) {
        return E_OBJ_NOT_FOUND;
    }
    if (it->second.kind != Value::REAL) {
        return E_INVALID_ARG;
    }
    value = std::strtod(it->second.text.ToStdString().c_str(), nullptr);
    return E_SUCCESS;
}

result AppRegistry::Remove(const String& key) { return m_values.erase(key) != 0 ? E_SUCCESS : E_OBJ_NOT_FOUND; }

result AppRegistry::Save()
{
    std::string content;
    for (const auto& [key, value] : m_values) {
        const char kind = value.kind == Value::INT ? 'i' : value.kind == Value::REAL ? 'r' : 's';
        content += Escape(key.ToStdString()) + "\t" + kind + "\t" + Escape(value.text.ToStdString()) + "\n";
    }
    pal::io::File file;
    result r = file.Construct(String(REGISTRY_PATH), "w", true);
    // Each step runs only if the one before succeeded, so the first failure is what the caller
    // gets.
    if (r == E_SUCCESS) {
        r = file.Write(content.data(), static_cast<int>(content.size()));
    }
    if (r == E_SUCCESS) {
        r = file.Flush();
    }
    return r;
}

result AppRegistry::Load()
{
    // Cleared before the file test, so a missing file counts as an empty registry and returns
    // success.
    m_values.clear();
    if (!pal::io::File::IsFileExist(String(REGISTRY_PATH))) {
        return E_SUCCESS;
    }
    pal::io::File file;
    result r = file.Construct(String(REGISTRY_PATH), "r");
    if (r != E_SUCCESS) {
        return r;
    }
    String line;
    while (file.Read(line) == E_SUCCESS) {
        std::string text = line.ToStdString();
        // Save escapes line ends inside a value, so those stripped here belong to the line itself.
        while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) {
            text.pop_back();
        }
        const size_t first = text.find('\t');
        const size_t second = first == std::string::npos ? std::string::npos : text.find('\t', first + 1);
        // Exactly one kind letter must stand between the tabs: in the line a, tab, i, tab, 5 the
        // tabs are at 1 and 3.
        if (second == std::string::npos || second != first + 2) {
            continue;  // a damaged line is skipped, the others still count
        }
        const char kind = text[first + 1];
        Value value;
        value.kind = kind == 'i' ? Value::INT : kind == 'r' ? Value::REAL : Value::TEXT;
        value.text = String(Unescape(text.substr(second + 1)));
        // Assigned directly rather than through Put, so a repeated key takes the value of its last
        // line.
        m_values[String(Unescape(text.substr(0, first)))] = value;
    }
    return E_SUCCESS;
}

}  // namespace pal::app
