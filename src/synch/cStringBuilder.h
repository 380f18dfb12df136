#pragma once

#include <QString>

// A growable text buffer: room is added in whole chunks and text is copied in
// place, so building a long message costs no repeated re-allocation.
// Index and count errors throw std::out_of_range ("Subscript out of range")
// and leave the content as it was.
class cStringBuilder {
public:
    qsizetype Length() const { return m_length; }
    qsizetype Capacity() const { return m_buffer.size(); }
    qsizetype ChunkSize() const { return m_chunkSize; }
    void setChunkSize(qsizetype size) { m_chunkSize = size > 0 ? size : 1; }

    QString toString() const { return m_length == 0 ? QString() : m_buffer.left(m_length); }
    // The content, handed over without a copy; the builder is left empty.
    QString takeString();
    // Replaces the content; an empty text clears the builder.
    void setTheString(const QString& text);
    void Clear();
    void AppendNL(QStringView text);
    void Append(QStringView text);
    void Append(QChar c);
    // index counts from 0 and may equal Length (an append).
    void Insert(qsizetype index, QStringView text);
    void Remove(qsizetype index, qsizetype count);
    // 1-based position of text at or after start (below 1: from the first
    // character) within the content; 0 when absent.
    qsizetype Find(QStringView text, qsizetype start = 1, Qt::CaseSensitivity cs = Qt::CaseSensitive) const;
    // Gives back whole chunks of spare room.
    void HeapMinimize();

private:
    void ensureRoom(qsizetype needed);

    QString m_buffer;  // size() is Capacity; blanks beyond m_length
    qsizetype m_length = 0;
    qsizetype m_chunkSize = 8192;
};
