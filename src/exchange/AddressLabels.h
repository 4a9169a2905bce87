#pragma once

#include <QString>

#include <functional>

namespace wc {

class PageGraphics;
class RecordSet;

// Address labels of tickets: the postal address block of each, upper-cased, three
// labels to a row, rows down the page and over as many pages as needed. A row that
// would not fit whole at the bottom of a page starts the next page. A label line wider
// than its column is cut a little before the next column begins (the last column's
// before the page's edge), so the label beside it stays readable.
class AddressLabels {
public:
    static constexpr int LabelsPerRow = 3;

    struct Address {
        QString company, firstName, lastName, address, city, state, postalCode;
    };

    // The query whose rows draw() takes from a record set.
    static QString selectSql();
    // The label's four lines: company; first and last name; address; "city, state
    // postal code", joined by line ends and upper-cased.
    static QString labelText(const Address& a);

    enum class Outcome {
        Done,
        PageError, // a new page could not be added: drawing stopped there
        ReadError, // reading the rows failed part way
    };

    // Sets the labels' font and draws one label for each address that `next` gives,
    // until it returns false. Returns false when a new page could not be added; no
    // further address is asked for then.
    static bool draw(PageGraphics& g, const std::function<bool(Address&)>& next);
    // The same for the rows of a record set of selectSql(). On a failure the labels
    // drawn so far stay drawn.
    static Outcome draw(PageGraphics& g, RecordSet& rows);
};

} // namespace wc
