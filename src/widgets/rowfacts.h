#pragma once
// One small fact per row of a long list (how many lines a card has, whether it has a line of
// counts: what its height depends on), found the first time the row is asked for and kept for
// every row after that, so that laying the list out again reads no record.
#include <QList>

#include <algorithm>

class RowFacts {
public:
    // `rows` rows, none known yet.
    void reset(qsizetype rows) { m_facts = QList<qint16>(std::max<qsizetype>(0, rows), qint16(-1)); }
    qsizetype size() const { return m_facts.size(); }
    // The fact of `row`, found by `find(row)` (a count from 0 up, held up to 1000) when not known
    // yet; 0 outside the list.
    template<class Find>
    int at(int row, Find find) const
    {
        if (row < 0 || row >= m_facts.size())
            return 0;
        qint16 &fact = m_facts[row];
        if (fact < 0)
            fact = qint16(std::clamp<qsizetype>(find(row), 0, 1000));
        return fact;
    }
    // Notes the fact of `row` where it is not known yet.
    void note(int row, qsizetype fact) const
    {
        if (row >= 0 && row < m_facts.size() && m_facts.at(row) < 0)
            m_facts[row] = qint16(std::clamp<qsizetype>(fact, 0, 1000));
    }

private:
    mutable QList<qint16> m_facts; // -1: not known yet
};
