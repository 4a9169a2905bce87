/*
 * Builds the ticket list's rows and reads and writes single tickets in the Customers table through
 * Database. TicketList packs every cell's UTF-16 text end to end in one buffer, with m_ends
 * holding each cell's end offset and m_ids one ID per row; a row is written as beginRow followed
 * by one append per column. TicketStore's list queries all pass through readList, which sizes each
 * new list from the row and character counts of the one before. Each write runs in its own
 * immediate transaction: a step that fails after the begin is rolled back, with the error taken
 * from the database before the rollback.
 */
#include "tickets/TicketStore.h"

#include "platform/Database.h"

#include <algorithm>
#include <array>

namespace wc {

// ---------------------------------------------------------------- search items

namespace {
// The index of an entry is the searchItem that listStatement and listTickets take, and the entry's
// column is the one put inside upper() in the WHERE clause.
const std::array<SearchItem, 7> kSearchItems = {{
    {"Company Name", "Company"},
    {"Last Name", "LastName"},
    {"City", "City"},
    {"State/Region", "State"},
    {"Postal Code", "PostalCode"},
    {"Description", "jobdescription"},
    {"Shipping Comments", "shipcomments"},
}};
} // namespace

std::span<const SearchItem> SearchItems::all()
{
    return kSearchItems;
}

QStringList searchOptionTexts()
{
    return {QStringLiteral("Contains"), QStringLiteral("Is Exactly"), QStringLiteral("Begins With"),
            QStringLiteral("Ends With")};
}

// ---------------------------------------------------------------- TicketList

QStringList TicketList::headings()
{
    return {QStringLiteral("ID"),       QStringLiteral("First"),    QStringLiteral("Last"),
            QStringLiteral("Company"),  QStringLiteral("Received"), QStringLiteral("Due Date"),
            QStringLiteral("Shipped Date"), QStringLiteral("Description")};
}

// reallocate copies this list's own m_size characters into the new buffer, so m_size is set only
// after other's text has been copied in.
TicketList::TicketList(const TicketList& other)
    : m_ends(other.m_ends), m_ids(other.m_ids)
{
    reallocate(other.m_size);
    std::copy(other.m_text.get(), other.m_text.get() + other.m_size, m_text.get());
    m_size = other.m_size;
}

// The copy is built before anything here is touched, so if building it throws, this list is left
// as it was.
TicketList& TicketList::operator=(const TicketList& other)
{
    if (this != &other) {
        TicketList copy(other);
        *this = std::move(copy);
    }
    return *this;
}

// Cell k of the flat index row*kColumns+column starts where cell k-1 ended (0 for the very first)
// and ends at m_ends[k]; e.g. with kColumns 8, row 1 column 2 is index 10 and spans m_ends[9] to
// m_ends[10]. An out-of-range row or column gives an empty view.
QStringView TicketList::cellView(int row, int column) const
{
    if (row < 0 || row >= rowCount() || column < 0 || column >= kColumns)
        return {};
    const std::size_t i = std::size_t(row) * kColumns + std::size_t(column);
    const quint32 begin = i == 0 ? 0 : m_ends[i - 1];
    return QStringView(m_text.get() + begin, qsizetype(m_ends[i] - begin));
}

// Counts the reserved capacity of the three buffers, not just their used size.
std::size_t TicketList::memoryBytes() const
{
    return m_capacity * sizeof(char16_t) + m_ends.capacity() * sizeof(quint32) + m_ids.capacity() * sizeof(qint64);
}

// The text buffer and the vectors keep their capacity for reuse; only the sizes go to zero.
void TicketList::clear()
{
    m_size = 0;
    m_ends.clear();
    m_ids.clear();
}

// Never goes below the used size, so the used text always survives; a capacity of 0 leaves no
// buffer at all.
void TicketList::reallocate(std::size_t capacity)
{
    if (capacity < m_size)
        capacity = m_size;
    std::unique_ptr<char16_t[]> text(capacity ? new char16_t[capacity] : nullptr);
    if (m_size)
        std::copy(m_text.get(), m_text.get() + m_size, text.get());
    m_text = std::move(text);
    m_capacity = capacity;
}

// Only ever grows the text buffer: chars of 0 or less, or not above the capacity, leave it as it
// is. Each row needs kColumns cell ends and one ID.
void TicketList::reserve(int rows, qsizetype chars)
{
    if (chars > 0 && std::size_t(chars) > m_capacity)
        reallocate(std::size_t(chars));
    m_ends.reserve(std::size_t(rows) * kColumns);
    m_ids.reserve(std::size_t(rows));
}

// A buffer is given back only when its spare room passes a quarter of its used size plus 1024
// elements; e.g. with 10000 characters used, a capacity up to 13524 is kept.
void TicketList::squeeze()
{
    // A search gives fewer rows than the list before it: give back what was reserved.
    if (m_capacity > m_size + m_size / 4 + 1024)
        reallocate(m_size);
    if (m_ends.capacity() > m_ends.size() + m_ends.size() / 4 + 1024)
        m_ends.shrink_to_fit();
    if (m_ids.capacity() > m_ids.size() + m_ids.size() / 4 + 1024)
        m_ids.shrink_to_fit();
}

// Returns where n new characters go and counts them as used at once, so the caller must fill them.
// Growth is at least half the capacity again and at least 4096 past the need: capacity 10000, size
// 9990, n 20 gives max(15000, 14106) = 15000. A pointer returned earlier is not valid after a
// later grow.
char16_t* TicketList::grow(std::size_t n)
{
    if (m_size + n > m_capacity)
        reallocate(std::max(m_capacity + m_capacity / 2, m_size + n + 4096));
    char16_t* out = m_text.get() + m_size;
    m_size += n;
    return out;
}

// A cell's end is the text's size at this moment, so every cell append must end with exactly one
// endCell.
void TicketList::endCell()
{
    m_ends.push_back(quint32(m_size));
}

// Callers follow this with kColumns cells, which cellView's indexing of row*kColumns needs.
void TicketList::beginRow(qint64 id)
{
    m_ids.push_back(id);
}

void TicketList::appendCell(QStringView text)
{
    char16_t* out = grow(std::size_t(text.size()));
    std::copy(text.utf16(), text.utf16() + text.size(), out);
    endCell();
}

// A null or empty input still closes an empty cell, so the row keeps its column count.
void TicketList::appendUtf8Cell(const char* bytes, int size)
{
    if (size <= 0 || !bytes) {
        endCell();
        return;
    }
    // Plain ASCII (nearly every cell) is widened in place; anything else is decoded.
    char16_t* out = grow(std::size_t(size));
    for (int i = 0; i < size; ++i) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        // At the first byte of 0x80 or above, the reserved room is handed back by lowering m_size
        // and the whole cell is decoded as UTF-8 through appendCell; the bytes widened so far lie
        // past m_size and are written over.
        if (b >= 0x80) {
            m_size -= std::size_t(size);
            appendCell(QString::fromUtf8(bytes, size));
            return;
        }
        // A byte below 0x80 is the same value as a UTF-16 code unit.
        out[i] = b;
    }
    endCell();
}

void TicketList::appendIdText(qint64 id)
{
    // TicketIdText::fromId, without a temporary string.
    if (id < 0) {
        appendCell(TicketIdText::fromId(id));
        return;
    }
    // Digits are made lowest first, zero-padded to at least five, then written in reverse: 42
    // gives "24000", written out as "00042", while 123456 stays six digits. 24 places hold any
    // qint64's 19 digits.
    char digits[24];
    std::size_t n = 0;
    do {
        digits[n++] = char('0' + id % 10);
        id /= 10;
    } while (id > 0);
    while (n < 5)
        digits[n++] = '0';
    char16_t* out = grow(n);
    for (std::size_t i = 0; i < n; ++i)
        out[i] = char16_t(digits[n - 1 - i]);
    endCell();
}

// ---------------------------------------------------------------- TicketStore

namespace {

// The 36 columns a save writes: every column but ID.
const std::vector<const TicketColumn*>& writtenColumns()
{
    // Built once on first use, in TicketColumns::all() order; insertStatement, updateStatement and
    // columnValues all rely on that one order to line values up with placeholders.
    static const std::vector<const TicketColumn*> columns = [] {
        std::vector<const TicketColumn*> out;
        for (const TicketColumn& c : TicketColumns::all()) {
            if (c.kind != ColumnKind::Key)
                out.push_back(&c);
        }
        return out;
    }();
    return columns;
}

QVariantList columnValues(const Ticket& t)
{
    QVariantList values;
    // The extra place is for the ID that updateRow appends after these values.
    values.reserve(qsizetype(writtenColumns().size()) + 1);
    for (const TicketColumn* c : writtenColumns())
        values << c->value(t);
    return values;
}

const QString& insertStatement()
{
    // Column names joined by ", " and one "?" per column, built once.
    static const QString sql = [] {
        QStringList names;
        QStringList marks;
        for (const TicketColumn* c : writtenColumns()) {
            names << QLatin1String(c->column);
            marks << QStringLiteral("?");
        }
        return QStringLiteral("INSERT INTO Customers (%1) VALUES (%2)")
            .arg(names.join(QStringLiteral(", ")), marks.join(QLatin1Char(',')));
    }();
    return sql;
}

const QString& updateStatement()
{
    static const QString sql = [] {
        QStringList sets;
        for (const TicketColumn* c : writtenColumns())
            sets << QLatin1String(c->column) + QStringLiteral(" = ?");
        // The ID is the last placeholder, matching updateRow appending it after the column values.
        return QStringLiteral("UPDATE Customers SET %1 WHERE ID = ?").arg(sets.join(QStringLiteral(", ")));
    }();
    return sql;
}

const QString& loadStatement()
{
    // Selects every column, ID included, in TicketColumns::all() order, which load reads back by
    // field index starting at 1.
    static const QString sql = [] {
        QStringList names;
        for (const TicketColumn& c : TicketColumns::all())
            names << QLatin1String(c.column);
        return QStringLiteral("SELECT %1 FROM Customers WHERE ID = ?").arg(names.join(QStringLiteral(", ")));
    }();
    return sql;
}

} // namespace

TicketStore::TicketStore(Database& db) : m_db(db) {}

// Copies the database's current error code and message into a DatabaseError result, so it is built
// before any later call can change that error.
template <typename T>
StoreResult<T> TicketStore::failure()
{
    StoreResult<T> r;
    r.outcome = StoreOutcome::DatabaseError;
    r.errorCode = m_db.errorCode();
    r.errorMessage = m_db.errorMessage();
    return r;
}

template <typename T>
StoreResult<T> TicketStore::failAndRollBack()
{
    StoreResult<T> r = failure<T>();
    // Database::rollback keeps the failed statement's error on the database.
    m_db.rollback();
    return r;
}

// Without text, or with a searchItem outside the table, the list is unfiltered. The search text
// never goes into the SQL: it is bound to the single "?", and both sides are passed through
// upper(), so matching ignores case as upper() defines it. E.g. BeginsWith on item 2 gives WHERE
// upper(City) LIKE upper(?) || '%'. Any option not named below is treated as Contains.
QString TicketStore::listStatement(int searchItem, bool withText, SearchOption option)
{
    QString sql = QStringLiteral(
        "SELECT ID, FirstName, LastName, Company, receiveddate, duedate, shippeddate, jobdescription "
        "FROM Customers");
    if (!withText || searchItem < 0 || searchItem >= int(kSearchItems.size()))
        return sql;
    sql += QStringLiteral(" WHERE upper(") + QLatin1String(kSearchItems[std::size_t(searchItem)].column)
        + QLatin1Char(')');
    switch (option) {
    case SearchOption::IsExactly:
        sql += QStringLiteral(" = upper(?)");
        break;
    case SearchOption::BeginsWith:
        sql += QStringLiteral(" LIKE upper(?) || '%'");
        break;
    case SearchOption::EndsWith:
        sql += QStringLiteral(" LIKE '%' || upper(?)");
        break;
    case SearchOption::Contains:
    default:
        sql += QStringLiteral(" LIKE '%' || upper(?) || '%'");
        break;
    }
    return sql;
}

StoreResult<TicketList> TicketStore::listTickets(int searchItem, const QString& text, SearchOption option)
{
    // withText repeats listStatement's test, so a parameter is bound exactly when the statement
    // has a "?"; an empty text lists every ticket.
    const bool withText = !text.isEmpty() && searchItem >= 0 && searchItem < int(kSearchItems.size());
    const QString sql = listStatement(searchItem, withText, option);
    return readList(sql, withText ? QVariantList{text} : QVariantList{}, nullptr);
}

// Reads rows in rowid order after afterRowId, at most limit of them; SQLite takes a negative LIMIT
// as no limit, so -1 reads every row left. The extra rowid column lets readList report where to
// read on from.
StoreResult<TicketList> TicketStore::listPage(qint64 afterRowId, int limit, qint64* lastRowId)
{
    const QString sql = QStringLiteral(
        "SELECT ID, FirstName, LastName, Company, receiveddate, duedate, shippeddate, jobdescription, rowid "
        "FROM Customers WHERE rowid > ? ORDER BY rowid LIMIT ?");
    return readList(sql, {afterRowId, limit}, lastRowId);
}

StoreResult<TicketList> TicketStore::readList(const QString& sql, const QVariantList& params, qint64* lastRowId)
{
    StoreResult<TicketList> result;
    TicketList& list = result.value;
    // Sized from the last list this store read, so a list like the one before fills without
    // regrowing.
    list.reserve(m_lastListRows, m_lastListChars);
    // One pass through the wrapper: the first failure (preparing or any step) is the
    // one reported, and the statement is never run a second time.
    RecordSet rs = m_db.select(sql, params);
    if (m_db.error())
        return failure<TicketList>();
    // Field 1 is the ID, kept both as the row's ID and, as text, as its first cell; fields 2 to
    // kColumns follow as UTF-8 cells.
    for (; !rs.isEOF(); rs.moveNext()) {
        const qint64 id = rs.idxField(1).integerValue();
        list.beginRow(id);
        list.appendIdText(id);
        for (int c = 2; c <= TicketList::kColumns; ++c) {
            const QByteArrayView text = rs.utf8Text(c);
            list.appendUtf8Cell(text.data(), int(text.size()));
        }
        // Overwritten on each row, so it ends as the last row's rowid; with no rows the caller's
        // value stays as it was.
        if (lastRowId)
            *lastRowId = rs.idxField(TicketList::kColumns + 1).integerValue();
    }
    if (rs.error() || m_db.error()) // a step that failed part-way
        return failure<TicketList>();
    // Recorded before squeeze, so the next list is reserved at this one's full size.
    m_lastListRows = list.rowCount();
    m_lastListChars = list.textSize();
    list.squeeze();
    return result;
}

namespace {
// Runs `withId` on the ID a ticket ID text stands for; a text that is no ID finds
// nothing, and nothing is sent to the database.
template <typename T, typename F>
StoreResult<T> byIdText(QStringView idText, F&& withId)
{
    const std::optional<qint64> id = TicketIdText::toId(idText);
    if (!id) {
        StoreResult<T> r;
        r.outcome = StoreOutcome::NotFound;
        return r;
    }
    return withId(*id);
}
} // namespace

StoreResult<Ticket> TicketStore::load(QStringView idText)
{
    return byIdText<Ticket>(idText, [this](qint64 id) { return load(id); });
}

StoreResult<Ticket> TicketStore::load(qint64 id)
{
    // An empty result after a clean select is NotFound, an outcome and not a database error.
    RecordSet rs = m_db.select(loadStatement(), {id});
    if (m_db.error())
        return failure<Ticket>();
    StoreResult<Ticket> r;
    if (rs.isEOF()) {
        r.outcome = StoreOutcome::NotFound;
        return r;
    }
    // Fields are read in the order loadStatement selects them, and each column kind is set through
    // its own typed value.
    int index = 1;
    for (const TicketColumn& c : TicketColumns::all()) {
        const Field f = rs.idxField(index++);
        switch (c.kind) {
        case ColumnKind::Text:
        case ColumnKind::Grid:
            c.setValue(r.value, f.stringValue());
            break;
        case ColumnKind::Popup:
            c.setValue(r.value, int(f.integerValue()));
            break;
        case ColumnKind::Boolean:
            c.setValue(r.value, f.booleanValue());
            break;
        case ColumnKind::Key:
            c.setValue(r.value, f.integerValue());
            break;
        }
    }
    return r;
}

bool TicketStore::insertRow(const Ticket& ticket)
{
    return m_db.execute(insertStatement(), columnValues(ticket));
}

bool TicketStore::updateRow(qint64 id, const Ticket& ticket)
{
    QVariantList values = columnValues(ticket);
    values << id;
    return m_db.execute(updateStatement(), values);
}

StoreResult<qint64> TicketStore::insert(const Ticket& ticket)
{
    // A save is a transaction of its own. Inside a caller's transaction the begin
    // fails and nothing is written: the caller's work is neither committed nor rolled
    // back here.
    if (!m_db.beginImmediate())
        return failure<qint64>();
    if (!insertRow(ticket))
        return failAndRollBack<qint64>();
    StoreResult<qint64> r;
    // Taken before the commit, while this connection's last insert is still this row.
    r.value = m_db.lastInsertId();
    if (!m_db.commit())
        return failAndRollBack<qint64>();
    return r;
}

StoreResult<Ticket> TicketStore::insertShown(const Ticket& ticket)
{
    if (!m_db.beginImmediate())
        return failure<Ticket>();
    if (!insertRow(ticket))
        return failAndRollBack<Ticket>();
    // The row as the file holds it now, before any other writer can change it.
    StoreResult<Ticket> r = load(m_db.lastInsertId());
    if (r.failed())
        return failAndRollBack<Ticket>();
    if (!m_db.commit())
        return failAndRollBack<Ticket>();
    return r;
}

StoreResult<Done> TicketStore::update(qint64 id, const Ticket& ticket)
{
    if (!m_db.beginImmediate())
        return failure<Done>();
    if (!updateRow(id, ticket))
        return failAndRollBack<Done>();
    StoreResult<Done> r;
    // No row with that ID: the statement succeeded but changed nothing; the empty transaction is
    // still committed and the result is NotFound.
    if (m_db.changes() == 0)
        r.outcome = StoreOutcome::NotFound;
    if (!m_db.commit())
        return failAndRollBack<Done>();
    return r;
}

StoreResult<Ticket> TicketStore::updateShown(qint64 id, const Ticket& ticket, const Ticket& asShown)
{
    // Immediate: from the check on, no other connection writes until the commit.
    if (!m_db.beginImmediate())
        return failure<Ticket>();
    StoreResult<Ticket> now = load(id);
    if (now.failed())
        return failAndRollBack<Ticket>();
    // The row as stored is compared with what the caller read earlier; any difference means
    // another writer changed it in between.
    if (now.notFound() || now.value != asShown) {
        // Deleted, or written by another program since it was read: nothing is
        // written, and the caller gets the row as it is stored now.
        if (now.ok())
            now.outcome = StoreOutcome::Changed;
        // If even the rollback fails, its error is returned in place of the stored row.
        if (!m_db.rollback())
            return failure<Ticket>();
        return now;
    }
    if (!updateRow(id, ticket))
        return failAndRollBack<Ticket>();
    // Read again inside the transaction, so the caller gets the row exactly as this update left
    // it.
    StoreResult<Ticket> r = load(id);
    if (r.failed())
        return failAndRollBack<Ticket>();
    if (!m_db.commit())
        return failAndRollBack<Ticket>();
    return r;
}

StoreResult<qint64> TicketStore::save(const Ticket& ticket)
{
    // ID 0 means a new ticket, inserted; any other ID is updated in place, and the update's
    // outcome and error are passed on, with the ticket's own ID as the value only when the update
    // was ok.
    if (ticket.ID == 0)
        return insert(ticket);
    const StoreResult<Done> u = update(ticket.ID, ticket);
    StoreResult<qint64> r;
    r.outcome = u.outcome;
    r.errorCode = u.errorCode;
    r.errorMessage = u.errorMessage;
    if (u.ok())
        r.value = ticket.ID;
    return r;
}

StoreResult<Done> TicketStore::deleteTicket(QStringView idText)
{
    return byIdText<Done>(idText, [this](qint64 id) { return deleteTicket(id); });
}

StoreResult<Done> TicketStore::deleteTicket(qint64 id)
{
    // Immediate: the delete reads before it writes, and a deferred transaction that
    // has read gets "database is locked" at once, without waiting, when another
    // connection writes meanwhile. Refused (nothing sent) inside a caller's transaction.
    if (!m_db.beginImmediate())
        return failure<Done>();

    // The ticket's orders, gathered before any of them is deleted.
    std::vector<qint64> orders;
    {
        // The RecordSet is scoped to this block, so it goes away before the deletes run.
        RecordSet rs = m_db.select(QStringLiteral("SELECT OrderNumber FROM Orders WHERE CustomerID = ?"), {id});
        if (m_db.error())
            return failAndRollBack<Done>();
        while (!rs.isEOF()) {
            orders.push_back(rs.idxField(1).integerValue());
            rs.moveNext();
        }
        if (m_db.error())
            return failAndRollBack<Done>();
    }

    // Each order's line items go before the order itself, and the customer row goes last; any
    // failure rolls back everything deleted so far.
    for (const qint64 order : orders) {
        if (!m_db.execute(QStringLiteral("DELETE FROM LineItems WHERE OrderNumber = ?"), {order}))
            return failAndRollBack<Done>();
        if (!m_db.execute(QStringLiteral("DELETE FROM Orders WHERE OrderNumber = ?"), {order}))
            return failAndRollBack<Done>();
    }

    if (!m_db.execute(QStringLiteral("DELETE FROM Customers WHERE ID = ?"), {id}))
        return failAndRollBack<Done>();
    StoreResult<Done> r;
    // With no customer row the transaction still commits, after deleting any orders that carried
    // this ID, and the result is NotFound.
    if (m_db.changes() == 0)
        r.outcome = StoreOutcome::NotFound;

    if (!m_db.commit())
        return failAndRollBack<Done>();
    return r;
}

} // namespace wc
