#pragma once
// A copy of bytes or of a text in a heap block of exactly their size, wrapped without a copy
// of its own. Qt keeps spare room after every array it allocates (at least the terminating
// zero), so a read one or two units past the end of an ordinary QByteArray or QString stays
// inside its block and the address sanitizer cannot see it; past the end of this block it
// can. Feed the conversions from these, and keep the copy alive while its array is in use.
#include <QByteArray>
#include <QString>
#include <algorithm>
#include <memory>
#include <type_traits>

template <class Array>
class ExactCopy {
    static_assert(std::is_same_v<Array, QByteArray> || std::is_same_v<Array, QString>);
    using Unit = std::conditional_t<std::is_same_v<Array, QByteArray>, char, QChar>;

public:
    explicit ExactCopy(const Array &from) : m_block(new Unit[size_t(from.size())])
    {
        std::copy(from.cbegin(), from.cend(), m_block.get());
        m_array = Array::fromRawData(m_block.get(), from.size());
    }
    ExactCopy(const ExactCopy &) = delete;
    ExactCopy &operator=(const ExactCopy &) = delete;

    // The array over the block. A change to it detaches it into a block of Qt's own.
    const Array &get() const { return m_array; }
    Array &get() { return m_array; }
    operator const Array &() const { return m_array; }

private:
    std::unique_ptr<Unit[]> m_block;
    Array m_array;
};

// Copies for the brief use within one expression: exact(bytes).get() lives to its end.
inline ExactCopy<QByteArray> exact(const QByteArray &bytes) { return ExactCopy<QByteArray>(bytes); }
inline ExactCopy<QString> exact(const QString &text) { return ExactCopy<QString>(text); }
