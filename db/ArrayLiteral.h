#pragma once

#include <QString>

namespace pcp063 {

// A PostgreSQL array literal built element by element, every element
// quoted and escaped, so any text reads back exactly as it was. Bound as
// one text parameter and cast to the array type by the statement, a whole
// list of values travels in one round trip and is never part of the text.
class ArrayLiteral {
public:
    void addNull()
    {
        separate();
        m_text += QStringLiteral("NULL");
        ++m_count;
    }
    void add(const QString& value)
    {
        separate();
        m_text += u'"';
        for (const QChar c : value) {
            if (c == u'"' || c == u'\\')
                m_text += u'\\';
            m_text += c;
        }
        m_text += u'"';
        ++m_count;
    }
    QString text() const { return u'{' + m_text + u'}'; }
    int count() const { return m_count; }

private:
    void separate()
    {
        if (!m_text.isEmpty())
            m_text += u',';
    }
    QString m_text;
    int m_count = 0;
};

} // namespace pcp063
