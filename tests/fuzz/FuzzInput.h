#pragma once
// Shared pieces of the fuzz targets: reading a fuzz input piece by piece, and reporting a
// difference between the code and a target's model (which aborts, so libFuzzer keeps the
// input).
#include <QString>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <algorithm>
#include <initializer_list>
#include <string>
#include <vector>

// Reads a fuzz input front to back; past its end every read gives 0.
class FuzzInput {
public:
    FuzzInput(const uint8_t *data, size_t size) : m_data(data), m_size(size) {}

    bool atEnd() const { return m_pos >= m_size; }
    size_t left() const { return m_size - m_pos; }
    uint8_t byte() { return m_pos < m_size ? m_data[m_pos++] : 0; }
    uint16_t word() { return uint16_t(byte() | (byte() << 8)); }
    uint32_t dword() { return uint32_t(word()) | (uint32_t(word()) << 16); }
    // A text of up to `max` characters, each picked from `alphabet` by one byte.
    QString textFrom(const std::vector<char16_t> &alphabet, size_t max)
    {
        const size_t n = std::min<size_t>(byte() % (max + 1), left());
        QString t;
        for (size_t i = 0; i < n; ++i)
            t += QChar(alphabet[byte() % alphabet.size()]);
        return t;
    }
    // The rest of the input as UTF-16 code units, low byte first (a final odd byte is dropped).
    QString restAsUtf16()
    {
        QString t;
        while (left() >= 2)
            t += QChar(char16_t(word()));
        m_pos = m_size;
        return t;
    }

private:
    const uint8_t *m_data;
    size_t m_size;
    size_t m_pos = 0;
};

// A readable form of a text for reports: printable ASCII as it stands, the rest as \uXXXX.
inline std::string visible(const QString &t)
{
    std::string out;
    for (QChar c : t) {
        const char16_t u = c.unicode();
        if (u >= 0x20 && u < 0x7F && u != '\\') {
            out += char(u);
        } else {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\u%04X", unsigned(u));
            out += buf;
        }
    }
    return out;
}

#define FUZZ_CHECK(cond, ...)                                                                        \
    do {                                                                                             \
        if (!(cond)) {                                                                               \
            std::fprintf(stderr, "model mismatch at %s:%d: %s\n", __FILE__, __LINE__, #cond);        \
            std::fprintf(stderr, __VA_ARGS__);                                                       \
            std::fprintf(stderr, "\n");                                                              \
            std::abort();                                                                            \
        }                                                                                            \
    } while (0)
