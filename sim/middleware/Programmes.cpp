/*
 * Keeps two programme lists, what is on air and what the TV has stored, plus the selected and
 * previously selected programme, all behind one mutex. The built-in set or a channel file fills
 * both lists; a scan then empties one kind from the stored list and copies it back from the on-air
 * list in steps. The selection is held as kind and number, not as an index, so it outlasts
 * programmes leaving and returning and is looked up afresh on use. Methods ending in Locked need
 * the mutex already held; it is not recursive, so they must not call the methods that lock it.
 */
#include "Programmes.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <set>
#include <sstream>
#include <utility>

namespace sim {

namespace {

constexpr size_t kMaxFileBytes = 256 * 1024;
constexpr size_t kMaxProgrammes = 2000;
constexpr size_t kMaxName = 64;
constexpr int32_t kMaxNumber = 9999;

// The frequency follows from the number, so a channel file need not give one. It repeats after 49
// DTV or 120 ATV numbers: DTV 1 gets 474000 kHz, DTV 49 gets 858000 and DTV 50 is back at 474000,
// while the service ids still differ. The number must be at least 1, or the remainder could go
// negative.
Programme make(Kind kind, int32_t number, const std::string& name, bool scrambled, bool signal) {
    Programme p;
    p.kind = kind;
    p.number = number;
    p.name = name;
    p.scrambled = scrambled;
    p.signal = signal;
    if (kind == Kind::DTV) {
        p.frequency = 474000 + 8000 * ((number - 1) % 49);  // UHF channels 21 to 69
        p.serviceId = 0x100 + number;
    } else {
        p.frequency = 48250 + 7000 * ((number - 1) % 120);
    }
    return p;
}

// The remainder folds the non-wrapping types 6 to 8 onto 0 to 2, so 7 picks ATV just as 1 does.
// The caller, step, has already limited the type to 0 to 8.
bool inLoop(const Programme& p, int32_t loopType) {
    switch (loopType % 6) {
        case 0: return loopType == 0 || loopType == 6;
        case 1: return p.kind == Kind::ATV;
        default: return p.kind == Kind::DTV;  // 2 DTV, 3 DTV TV; radio and data: none here
    }
}

}  // namespace

// No lock is needed while the object is still being built. Both lists start equal, as after a
// finished scan, and the members' initial selection, DTV 1, is in the set.
Programmes::Programmes() {
    const char* dtv[] = {"Sim One HD", "Sim Two", "Sim Three", "Sim Four", "Sim Pay"};
    for (int32_t n = 1; n <= 5; ++n) mOnAir.push_back(make(Kind::DTV, n, dtv[n - 1], n == 5, true));
    for (int32_t n = 1; n <= 3; ++n) mOnAir.push_back(make(Kind::ATV, n, "Analog " + std::to_string(n), false, true));
    mDatabase = mOnAir;
}

bool Programmes::load(const std::string& hostPath, std::string* error) {
    // Not a plain file (a FIFO, a device node) is refused before anything is read from it.
    const int fd = ::open(hostPath.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        *error = hostPath + ": " + std::strerror(errno);
        return false;
    }
    struct stat st;
    // Checking the open descriptor rather than the path means that the file tested is the file
    // read, even if the path is replaced in between.
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || static_cast<size_t>(st.st_size) > kMaxFileBytes) {
        ::close(fd);
        *error = hostPath + ": not a plain file of at most " + std::to_string(kMaxFileBytes) + " bytes";
        return false;
    }
    std::string text;
    char buf[4096];
    for (;;) {
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        text.append(buf, static_cast<size_t>(n));
        // The file can grow after fstat, so the limit is applied again here; the text ends up at
        // most one buffer over it.
        if (text.size() > kMaxFileBytes) break;
    }
    ::close(fd);
    if (text.size() > kMaxFileBytes) {
        *error = hostPath + ": larger than " + std::to_string(kMaxFileBytes) + " bytes";
        return false;
    }
    if (!parse(text, error)) {
        *error = hostPath + ":" + *error;
        return false;
    }
    return true;
}

bool Programmes::parse(const std::string& text, std::string* error) {
    // Results gather in locals and the members are touched only after the last check, so a refused
    // text leaves the old lists and selection as they were.
    std::vector<Programme> found;
    std::set<std::pair<Kind, int32_t>> seen;
    std::istringstream in(text);
    std::string line;
    for (int lineNo = 1; std::getline(in, line); ++lineNo) {
        auto refuse = [&](const std::string& why) {
            *error = std::to_string(lineNo) + ": " + why;
            return false;
        };
        // Splitting on white space also drops a trailing carriage return, and turns runs of blanks
        // inside a name into one.
        std::istringstream words(line);
        std::vector<std::string> w;
        for (std::string s; words >> s;) w.push_back(s);
        if (w.empty() || w[0][0] == '#') continue;
        if (w.size() < 3) return refuse("want: dtv|atv NUMBER NAME [scrambled] [nosignal]");
        Kind kind;
        if (w[0] == "dtv") kind = Kind::DTV;
        else if (w[0] == "atv") kind = Kind::ATV;
        else return refuse("kind must be dtv or atv, not \"" + w[0] + "\"");
        char* end = nullptr;
        // strtol reports overflow only through errno, which it does not clear itself; `end`
        // catches trailing text, as in "12x".
        errno = 0;
        const long number = std::strtol(w[1].c_str(), &end, 10);
        if (errno != 0 || *end != '\0' || number < 1 || number > kMaxNumber)
            return refuse("number must be 1 to " + std::to_string(kMaxNumber));
        bool scrambled = false, signal = true;
        size_t last = w.size();
        // Flags are taken from the end of the line, in either order, and stop at the third word so
        // that a name is left: "dtv 7 scrambled" is a clear programme named "scrambled".
        while (last > 3 && (w[last - 1] == "scrambled" || w[last - 1] == "nosignal")) {
            if (w[last - 1] == "scrambled") scrambled = true;
            else signal = false;
            --last;
        }
        std::string name;
        for (size_t k = 2; k < last; ++k) name += (k > 2 ? " " : "") + w[k];
        if (name.size() > kMaxName) return refuse("name longer than " + std::to_string(kMaxName));
        // The bytes are read as unsigned so that those of UTF-8 letters, 0x80 and up, do not turn
        // negative and count as control characters.
        for (unsigned char c : name)
            if (c < 0x20 || c == 0x7f) return refuse("control character in the name");
        // The parsed number is compared, not its text, so "dtv 7" and "dtv 07" clash, while "dtv
        // 7" and "atv 7" do not.
        if (!seen.insert({kind, static_cast<int32_t>(number)}).second)
            return refuse(w[0] + " " + w[1] + " given twice");
        if (found.size() == kMaxProgrammes) return refuse("more than " + std::to_string(kMaxProgrammes) + " programmes");
        found.push_back(make(kind, static_cast<int32_t>(number), name, scrambled, signal));
    }
    if (found.empty()) {
        *error = "0: no programme";
        return false;
    }
    std::stable_sort(found.begin(), found.end(),
                     [](const Programme& a, const Programme& b) { return a.kind == Kind::DTV && b.kind == Kind::ATV; });
    std::lock_guard<std::mutex> l(mMutex);
    mOnAir = std::move(found);
    mDatabase = mOnAir;
    // The old selection may not exist in the new set, so both selections move to the first entry;
    // the list is known not to be empty here.
    mKind = mPrevKind = mDatabase[0].kind;
    mNumber = mPrevNumber = mDatabase[0].number;
    return true;
}

int32_t Programmes::count(int32_t countType) const {
    std::lock_guard<std::mutex> l(mMutex);
    auto of = [&](Kind k) {
        return static_cast<int32_t>(std::count_if(mDatabase.begin(), mDatabase.end(),
                                                  [&](const Programme& p) { return p.kind == k; }));
    };
    switch (countType) {
        case 0: return static_cast<int32_t>(mDatabase.size());
        case 1: return of(Kind::ATV);
        case 2:
        case 3: return of(Kind::DTV);
        default: return 0;  // no radio or data services here
    }
}

// Leaves `where` untouched when nothing matches; step relies on this to keep its -1.
bool Programmes::findLocked(Kind kind, int32_t number, int32_t* where) const {
    for (size_t k = 0; k < mDatabase.size(); ++k) {
        if (mDatabase[k].kind == kind && mDatabase[k].number == number) {
            if (where != nullptr) *where = static_cast<int32_t>(k);
            return true;
        }
    }
    return false;
}

// Hands out a copy because a scan may erase the record as soon as the mutex is released.
bool Programmes::copyLocked(Kind kind, int32_t number, Programme* out, int32_t* where) const {
    int32_t k = 0;
    if (!findLocked(kind, number, &k)) return false;
    *out = mDatabase[static_cast<size_t>(k)];
    if (where != nullptr) *where = k;
    return true;
}

bool Programmes::atIndex(int32_t index, Programme* out, int32_t* where) const {
    std::lock_guard<std::mutex> l(mMutex);
    if (index < 0 || static_cast<size_t>(index) >= mDatabase.size()) return false;
    *out = mDatabase[static_cast<size_t>(index)];
    if (where != nullptr) *where = index;
    return true;
}

bool Programmes::byNumber(Kind kind, int32_t number, Programme* out, int32_t* where) const {
    std::lock_guard<std::mutex> l(mMutex);
    return copyLocked(kind, number, out, where);
}

// False while the selected programme is out of the database, as it can be during a scan; the
// selection itself is kept and works again once the programme is back.
bool Programmes::current(Programme* out, int32_t* where) const {
    std::lock_guard<std::mutex> l(mMutex);
    return copyLocked(mKind, mNumber, out, where);
}

bool Programmes::previous(Programme* out, int32_t* where) const {
    std::lock_guard<std::mutex> l(mMutex);
    return copyLocked(mPrevKind, mPrevNumber, out, where);
}

bool Programmes::select(Kind kind, int32_t number) {
    std::lock_guard<std::mutex> l(mMutex);
    if (!findLocked(kind, number, nullptr)) return false;
    // Selecting the current programme again must not overwrite the previous one, or
    // returnToPrevious would have nowhere to go.
    if (kind != mKind || number != mNumber) {
        mPrevKind = mKind;
        mPrevNumber = mNumber;
    }
    mKind = kind;
    mNumber = number;
    return true;
}

bool Programmes::step(int32_t loopType, bool up) {
    std::lock_guard<std::mutex> l(mMutex);
    if (loopType < 0 || loopType > 8) return false;
    const bool wrap = loopType < 6;
    // The loop's programmes as ascending database indices, so that stepping is a move within this
    // list.
    std::vector<int32_t> members;
    for (size_t k = 0; k < mDatabase.size(); ++k)
        if (inLoop(mDatabase[k], loopType)) members.push_back(static_cast<int32_t>(k));
    if (members.empty()) return false;
    int32_t here = -1;
    // If the selected programme is not in the database, `here` stays -1, which matches no member,
    // and the step enters the loop from outside. With the built-in set, going up from DTV 5 gives
    // DTV 1 in loop 2 but false in loop 8.
    findLocked(mKind, mNumber, &here);
    auto at = std::find(members.begin(), members.end(), here);
    size_t next;
    if (at == members.end()) {
        next = up ? 0 : members.size() - 1;  // from outside the loop: its first (or last) one
    } else {
        const size_t i = static_cast<size_t>(at - members.begin());
        if (up) {
            if (i + 1 < members.size()) next = i + 1;
            else if (wrap) next = 0;
            else return false;
        } else {
            if (i > 0) next = i - 1;
            else if (wrap) next = members.size() - 1;
            else return false;
        }
    }
    const Programme& p = mDatabase[static_cast<size_t>(members[next])];
    if (p.kind != mKind || p.number != mNumber) {
        mPrevKind = mKind;
        mPrevNumber = mNumber;
    }
    mKind = p.kind;
    mNumber = p.number;
    return true;
}

// Swapping makes the two selections trade places, so a second call undoes the first. It fails,
// changing nothing, when the previous programme is not in the database.
bool Programmes::returnToPrevious() {
    std::lock_guard<std::mutex> l(mMutex);
    if (!findLocked(mPrevKind, mPrevNumber, nullptr)) return false;
    std::swap(mKind, mPrevKind);
    std::swap(mNumber, mPrevNumber);
    return true;
}

void Programmes::sortLocked() {
    std::stable_sort(mDatabase.begin(), mDatabase.end(),
                     [](const Programme& a, const Programme& b) { return a.kind == Kind::DTV && b.kind == Kind::ATV; });
}

void Programmes::clearKind(Kind kind) {
    std::lock_guard<std::mutex> l(mMutex);
    mDatabase.erase(std::remove_if(mDatabase.begin(), mDatabase.end(), [&](const Programme& p) { return p.kind == kind; }),
                    mDatabase.end());
}

// Rebuilds the kind from the on-air list at each step instead of adding to it, so repeating a step
// does no harm. Names, locks and favourites set by clients are lost, since the on-air copies do
// not carry them.
int32_t Programmes::refill(Kind kind, int32_t step, int32_t steps) {
    std::lock_guard<std::mutex> l(mMutex);
    std::vector<Programme> air;
    for (const Programme& p : mOnAir)
        if (p.kind == kind) air.push_back(p);
    if (steps < 1) steps = 1;
    step = std::clamp(step, 0, steps);
    // Adding steps - 1 before dividing rounds up: with 5 programmes, step 3 of 10 gives (15 + 9) /
    // 10 = 2, step 0 gives none and step 10 all 5.
    const size_t want = (air.size() * static_cast<size_t>(step) + static_cast<size_t>(steps) - 1) / static_cast<size_t>(steps);
    mDatabase.erase(std::remove_if(mDatabase.begin(), mDatabase.end(), [&](const Programme& p) { return p.kind == kind; }),
                    mDatabase.end());
    mDatabase.insert(mDatabase.end(), air.begin(), air.begin() + static_cast<std::ptrdiff_t>(want));
    // The programmes were appended at the end, so DTV ones must move back before ATV; the stable
    // sort keeps the order within each kind.
    sortLocked();
    return static_cast<int32_t>(want);
}

int32_t Programmes::onAir(Kind kind) const {
    std::lock_guard<std::mutex> l(mMutex);
    return static_cast<int32_t>(
        std::count_if(mOnAir.begin(), mOnAir.end(), [&](const Programme& p) { return p.kind == kind; }));
}

bool Programmes::rename(Kind kind, int32_t number, const std::string& name) {
    if (name.size() > kMaxName) return false;
    std::lock_guard<std::mutex> l(mMutex);
    int32_t k = 0;
    if (!findLocked(kind, number, &k)) return false;
    mDatabase[static_cast<size_t>(k)].name = name;
    return true;
}

namespace {
// Returns a pointer into `p`, valid only as long as that record; null for an attribute number
// outside the enum.
bool* flagOf(Programme& p, int32_t attribute) {
    switch (static_cast<Attribute>(attribute)) {
        case Attribute::Lock: return &p.lock;
        case Attribute::Skip: return &p.skip;
        case Attribute::Hide: return &p.hide;
    }
    return nullptr;
}
}  // namespace

bool Programmes::setAttribute(Kind kind, int32_t number, int32_t attribute, bool value) {
    std::lock_guard<std::mutex> l(mMutex);
    int32_t k = 0;
    if (!findLocked(kind, number, &k)) return false;
    bool* flag = flagOf(mDatabase[static_cast<size_t>(k)], attribute);
    if (flag == nullptr) return false;
    *flag = value;
    return true;
}

bool Programmes::attribute(Kind kind, int32_t number, int32_t attribute, bool* value) const {
    std::lock_guard<std::mutex> l(mMutex);
    int32_t k = 0;
    if (!findLocked(kind, number, &k)) return false;
    // flagOf needs a record it may change, so this const method gives it a copy.
    Programme p = mDatabase[static_cast<size_t>(k)];
    const bool* flag = flagOf(p, attribute);
    if (flag == nullptr) return false;
    *value = *flag;
    return true;
}

bool Programmes::setFavorite(Kind kind, int32_t number, int32_t list, bool member) {
    if (list < 0 || list > 15) return false;
    std::lock_guard<std::mutex> l(mMutex);
    int32_t k = 0;
    if (!findLocked(kind, number, &k)) return false;
    int16_t& f = mDatabase[static_cast<size_t>(k)].favorite;
    // Bit work is done unsigned because list 15 is the sign bit of the stored value: list 3 sets
    // 0x0008, list 15 sets 0x8000 and `favorite` reads as negative.
    const auto bit = static_cast<uint16_t>(1u << list);
    f = static_cast<int16_t>(member ? (static_cast<uint16_t>(f) | bit) : (static_cast<uint16_t>(f) & ~bit));
    return true;
}

// A snapshot, so a caller can loop over it and call select meanwhile without holding the mutex.
std::vector<Programme> Programmes::all() const {
    std::lock_guard<std::mutex> l(mMutex);
    return mDatabase;
}

}  // namespace sim
