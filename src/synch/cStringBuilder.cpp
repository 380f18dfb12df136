/*
 * Keeps the text in a QString whose size is the capacity, with blanks past m_length. Every write
 * goes through ensureRoom first, which grows the buffer in whole chunks. Appends, inserts and
 * removes then move characters in place inside that buffer. takeString hands over the buffer cut
 * to the length, and HeapMinimize trims spare chunks.
 */
#include "synch/cStringBuilder.h"

#include <algorithm>
#include <stdexcept>

namespace {

[[noreturn]] void subscriptOutOfRange()
{
    throw std::out_of_range("Subscript out of range");
}

} // namespace

void cStringBuilder::ensureRoom(qsizetype needed)
{
    const qsizetype capacity = m_buffer.size();
    if (needed <= capacity)
        return;
    // Rounds the shortfall up to whole chunks: with capacity 8192, chunk 8192 and needed 8193, one
    // chunk is added, giving 16384.
    const qsizetype chunks = (needed - capacity + m_chunkSize - 1) / m_chunkSize;
    m_buffer.resize(capacity + chunks * m_chunkSize, QLatin1Char(' '));
}

void cStringBuilder::setTheString(const QString& text)
{
    if (text.isEmpty()) {
        Clear();
        return;
    }
    ensureRoom(text.size());
    // Copies over the start of the buffer; old characters past the new length stay but lie beyond
    // m_length.
    std::copy(text.cbegin(), text.cend(), m_buffer.begin());
    m_length = text.size();
}

QString cStringBuilder::takeString()
{
    // Moved out rather than copied; Clear then resets the moved-from buffer and the length.
    QString text = std::move(m_buffer);
    text.truncate(m_length);
    Clear();
    return text;
}

void cStringBuilder::Clear()
{
    m_buffer = QString();
    m_length = 0;
}

void cStringBuilder::AppendNL(QStringView text)
{
    Append(text);
    Append(u"\r\n");
}

void cStringBuilder::Append(QStringView text)
{
    if (text.isEmpty())
        return;
    ensureRoom(m_length + text.size());
    std::copy(text.begin(), text.end(), m_buffer.begin() + m_length);
    m_length += text.size();
}

void cStringBuilder::Append(QChar c)
{
    ensureRoom(m_length + 1);
    m_buffer[m_length++] = c;
}

void cStringBuilder::Insert(qsizetype index, QStringView text)
{
    // Checked before the empty test, so even an empty text at a bad index throws.
    if (index < 0 || index > m_length)
        subscriptOutOfRange();
    if (text.isEmpty())
        return;
    ensureRoom(m_length + text.size());
    QChar* data = m_buffer.data();
    // Shifts the tail right starting from its end, because the source and target ranges overlap.
    std::copy_backward(data + index, data + m_length, data + m_length + text.size());
    std::copy(text.begin(), text.end(), data + index);
    m_length += text.size();
}

void cStringBuilder::Remove(qsizetype index, qsizetype count)
{
    if (index < 0 || count < 0 || index + count > m_length)
        subscriptOutOfRange();
    QChar* data = m_buffer.data();
    std::copy(data + index + count, data + m_length, data + index);
    m_length -= count;
}

qsizetype cStringBuilder::Find(QStringView text, qsizetype start, Qt::CaseSensitivity cs) const
{
    // Turns the 1-based start into a 0-based index, with 0 or less meaning the first character.
    // Example: content "abcabc", Find("c", 4) searches from index 3, finds index 5 and returns 6.
    const qsizetype from = std::max<qsizetype>(start, 1) - 1;
    if (from >= m_length)
        return 0;
    const qsizetype at = QStringView(m_buffer).left(m_length).indexOf(text, from, cs);
    return at < 0 ? 0 : at + 1;
}

void cStringBuilder::HeapMinimize()
{
    qsizetype capacity = m_buffer.size();
    // Drops chunks while more than one chunk is spare: length 100, capacity 24576 and chunk 8192
    // shrink to 8192.
    while (capacity - m_length > m_chunkSize)
        capacity -= m_chunkSize;
    if (capacity != m_buffer.size()) {
        m_buffer.truncate(capacity);
        m_buffer.squeeze();
    }
}
