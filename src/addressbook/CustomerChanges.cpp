#include "addressbook/CustomerChanges.h"

#include <QHashFunctions>

#include <unordered_map>

namespace wc {

namespace {

struct ContactHash {
    size_t operator()(const CustomerContact& c) const
    {
        size_t hash = 0;
        for (const CustomerContact::FieldInfo& f : CustomerContact::fields())
            hash = qHashMulti(hash, c.*(f.member));
        return hash;
    }
};

// Rows of one list by their value, each value's rows in order; take() hands them out
// first to last.
class RowsByValue {
public:
    void add(const CustomerContact& c, int row) { m_rows[c].rows.append(row); }
    // The next row not yet taken that holds `c`, or -1.
    int take(const CustomerContact& c)
    {
        const auto it = m_rows.find(c);
        if (it == m_rows.end() || it->second.next >= it->second.rows.size())
            return -1;
        return it->second.rows.at(it->second.next++);
    }

private:
    struct Rows {
        QList<int> rows;
        qsizetype next = 0;
    };
    std::unordered_map<CustomerContact, Rows, ContactHash> m_rows;
};

} // namespace

void CustomerChanges::reset(QList<CustomerContact> base)
{
    m_base = std::move(base);
    m_rows.clear();
    m_rows.reserve(m_base.size());
    for (int i = 0; i < m_base.size(); ++i)
        m_rows.append(Row{i, std::nullopt});
}

void CustomerChanges::dropBase()
{
    for (Row& r : m_rows) {
        if (!r.changed)
            r.changed = m_base.at(r.origin);
        r.origin = -1;
    }
    m_base.clear();
}

void CustomerChanges::append(const CustomerContact& customer) { m_rows.append(Row{-1, customer}); }

void CustomerChanges::remove(int row)
{
    if (row >= 0 && row < m_rows.size())
        m_rows.removeAt(row);
}

void CustomerChanges::replace(int row, const CustomerContact& customer)
{
    if (row >= 0 && row < m_rows.size())
        m_rows[row].changed = customer;
}

CustomerContact CustomerChanges::at(int row) const
{
    if (row < 0 || row >= m_rows.size())
        return {};
    const Row& r = m_rows.at(row);
    return r.changed ? *r.changed : m_base.at(r.origin);
}

QList<CustomerContact> CustomerChanges::rows() const
{
    QList<CustomerContact> out;
    out.reserve(m_rows.size());
    for (const Row& r : m_rows)
        out.append(r.changed ? *r.changed : m_base.at(r.origin));
    return out;
}

bool CustomerChanges::hasChanges() const
{
    if (m_rows.size() != m_base.size())
        return true;
    for (int i = 0; i < m_rows.size(); ++i) {
        if (m_rows.at(i).origin != i || m_rows.at(i).changed)
            return true;
    }
    return false;
}

QList<CustomerContact> CustomerChanges::rebase(const QList<CustomerContact>& theirs, QList<int>* follow)
{
    const int theirCount = int(theirs.size());

    // Which of their rows is which base row: equal values, paired in order.
    QList<int> baseOf(theirCount, -1);
    {
        RowsByValue byValue;
        for (int t = 0; t < theirCount; ++t)
            byValue.add(theirs.at(t), t);
        for (int b = 0; b < m_base.size(); ++b) {
            const int t = byValue.take(m_base.at(b));
            if (t >= 0)
                baseOf[t] = b;
        }
    }
    // Which row here each base row became (-1: deleted here).
    QList<int> hereOf(m_base.size(), -1);
    for (int r = 0; r < m_rows.size(); ++r) {
        if (m_rows.at(r).origin >= 0)
            hereOf[m_rows.at(r).origin] = r;
    }

    QList<int> after(m_rows.size(), -1);
    QList<CustomerContact> merged;
    QList<Row> rows;
    merged.reserve(theirCount + m_rows.size());
    rows.reserve(theirCount + m_rows.size());
    RowsByValue theirAdded; // their rows that are not in the base, by value
    for (int t = 0; t < theirCount; ++t) {
        const int b = baseOf.at(t);
        if (b < 0) {
            theirAdded.add(theirs.at(t), int(rows.size()));
            merged.append(theirs.at(t));
            rows.append(Row{t, std::nullopt});
            continue;
        }
        const int here = hereOf.at(b);
        if (here < 0)
            continue; // deleted here, unchanged there
        const Row& mine = m_rows.at(here);
        after[here] = int(rows.size());
        merged.append(mine.changed ? *mine.changed : theirs.at(t));
        rows.append(Row{t, mine.changed});
    }
    // Rows added here, and rows changed here that they changed or deleted, follow
    // theirs; rows they deleted that are unchanged here are gone.
    for (int r = 0; r < m_rows.size(); ++r) {
        const Row& mine = m_rows.at(r);
        if (after.at(r) >= 0 || !mine.changed)
            continue;
        const int same = theirAdded.take(*mine.changed);
        if (same >= 0) {
            after[r] = same;
            continue;
        }
        after[r] = int(rows.size());
        merged.append(*mine.changed);
        rows.append(Row{-1, mine.changed});
    }

    m_base = theirs;
    m_rows = std::move(rows);
    if (follow)
        *follow = std::move(after);
    return merged;
}

} // namespace wc
