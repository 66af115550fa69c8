#pragma once

#include "store/rankings_store.h"

namespace vemo {

class Database;

// The members come and gone between the previous day's ranking and today's, as MemberIdentity
// tells them apart (what the import's end message counts): a name new to the list whose
// member was there the day before under another of its names is no arrival, and two new
// names of one member are one. Inside the caller's transaction. Throws StoreError.
MemberChanges countMembersComeAndGone(Database& db);

} // namespace vemo
