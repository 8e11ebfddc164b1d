// The simulated TV's programme database, shared by the channel, scan and player services.
// Database order: every DTV programme before every ATV programme (linewarden counts ATV as the
// total minus the DTV count and walks the indices in that order).
#pragma once

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

namespace sim {

enum class Kind : int16_t { ATV = 0, DTV = 1 };  // the values of ProgramInfo::serviceType

struct Programme {
    Kind kind = Kind::DTV;
    int32_t number = 0;
    std::string name;
    bool scrambled = false;
    bool signal = true;
    int32_t frequency = 0;  // kHz
    int32_t serviceId = 0;  // DTV only; ATV programmes have 0
    // What the TV's user (or a client) set on it; a scan finds the programme without them.
    int16_t favorite = 0;  // one bit per favourite list 0 to 15
    bool lock = false;
    bool skip = false;
    bool hide = false;
};

// The channel service's attribute numbers (setProgramAttribute, getProgramAttribute).
enum class Attribute : int32_t { Lock = 0, Skip = 1, Hide = 2 };

class Programmes {
public:
    // The built-in set: DTV 1-5 (5 scrambled) and ATV 1-3, all with signal.
    Programmes();

    // Replaces what is on air (and the database) by a channel file, one programme a line:
    //   dtv|atv NUMBER NAME [scrambled] [nosignal]
    // Blank lines and lines starting with '#' are skipped. Any other line that does not parse, a
    // number given twice for one kind, an empty file or one that is not a plain file refuses the
    // whole file: false with `error` naming the line, and nothing changes.
    bool load(const std::string& hostPath, std::string* error);
    // The same from text (the file's content).
    bool parse(const std::string& text, std::string* error);

    // Counts by the channel service's count types: 0 all, 1 ATV, 2 DTV, 3 DTV TV, 4 radio, 5 data.
    int32_t count(int32_t countType) const;
    // By database index (from 0), by number within a kind, the selected one. False: none.
    bool atIndex(int32_t index, Programme* out, int32_t* where = nullptr) const;
    bool byNumber(Kind kind, int32_t number, Programme* out, int32_t* where = nullptr) const;
    bool current(Programme* out, int32_t* where = nullptr) const;
    bool previous(Programme* out, int32_t* where = nullptr) const;

    // Selects a programme that is in the database; false (and nothing changes) otherwise.
    bool select(Kind kind, int32_t number);
    // Steps through the programmes of a loop type (0 all, 1 ATV, 2 DTV, 3-5 DTV, 6-8 the same
    // without wrapping at the ends); false when there is nothing to step to.
    bool step(int32_t loopType, bool up);
    // Back to the programme selected before the current one.
    bool returnToPrevious();

    // Scans: the kind's programmes leave the database, then come back in `steps` steps; after
    // step k of n the first ceil(k * total / n) programmes on air of that kind are in again.
    void clearKind(Kind kind);
    // Returns how many of the kind are in the database after the step.
    int32_t refill(Kind kind, int32_t step, int32_t steps);
    int32_t onAir(Kind kind) const;

    std::vector<Programme> all() const;

    // What clients set on a programme in the database; false (nothing changes) when it is not
    // there, or the attribute or favourite list is not one of the TV's.
    bool rename(Kind kind, int32_t number, const std::string& name);
    bool setAttribute(Kind kind, int32_t number, int32_t attribute, bool value);
    bool attribute(Kind kind, int32_t number, int32_t attribute, bool* value) const;
    bool setFavorite(Kind kind, int32_t number, int32_t list, bool member);

private:
    bool findLocked(Kind kind, int32_t number, int32_t* where) const;
    // The programme found copied to `out`, its index to `where` (when not null).
    bool copyLocked(Kind kind, int32_t number, Programme* out, int32_t* where) const;
    void sortLocked();

    mutable std::mutex mMutex;
    std::vector<Programme> mOnAir;     // what a scan can find
    std::vector<Programme> mDatabase;  // what the TV has stored, in database order
    Kind mKind = Kind::DTV;            // the selected programme
    int32_t mNumber = 1;
    Kind mPrevKind = Kind::DTV;
    int32_t mPrevNumber = 1;
};

}  // namespace sim
