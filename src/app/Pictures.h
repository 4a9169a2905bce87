#pragma once

#include <QString>

class QPixmap;

namespace wc {

// The program's pictures, each loaded from the resources folder by file name on its
// first use and kept for the rest of the run. A picture that cannot be loaded gives
// nullptr and is tried again at the next call.
const QPixmap* joborder();
const QPixmap* searchbar();
const QPixmap* searchbarfocus();
const QPixmap* newticket();
const QPixmap* newticketmask1();
const QPixmap* printer();
const QPixmap* printermask();
const QPixmap* DeleteTicket();
const QPixmap* deleteiconmask();
const QPixmap* EmailTicket();
const QPixmap* EmailTicketmask();
const QPixmap* Listview();
const QPixmap* CustomerList();
const QPixmap* topbar();
const QPixmap* backtolist();
const QPixmap* gotolistdark();
const QPixmap* generaldark();
const QPixmap* generalight();
const QPixmap* invoicedark();
const QPixmap* invoicelight();
const QPixmap* suppliesdark();
const QPixmap* supplieslight();
const QPixmap* vendordark();
const QPixmap* vendorlight();
const QPixmap* shippingdark();
const QPixmap* shippinglight();
const QPixmap* leftarrow();
const QPixmap* leftarrowdark();
const QPixmap* rightarrow();
const QPixmap* rightarrowdark();
const QPixmap* wellgraphic1();
const QPixmap* aboutbackdrop();

namespace Pictures {
// "Resources" beside the folder that holds the executable, unless overridden.
QString resourcesFolder();
// Points the pictures at another folder (tests); the empty text restores the default.
void setResourcesFolderOverride(const QString& folder);
// Every picture file name the program uses.
QStringList fileNames();
// Forgets every loaded picture (tests only: the program never does). A pointer an
// accessor gave stays valid: it shows an empty picture until the next call loads it.
void clearCacheForTesting();
} // namespace Pictures

} // namespace wc
