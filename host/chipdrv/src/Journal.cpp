// The call journal and the fault table, shared by every area of the library.
#include "Core.h"
#include "chipdrv/Sim.h"

#include <deque>
#include <map>
#include <mutex>
#include <utility>
#include <vector>

namespace chipdrv {
namespace {

// Once the journal holds this many calls, push() drops the oldest for each new one, so a long run
// keeps its latest calls.
constexpr size_t kJournalMax = 262144;

// The one mutex guards all three containers. It is not recursive, so nothing that holds it may
// call record(), note() or injectedFault().
struct State {
    std::mutex lock;
    std::deque<sim::Call> calls;
    std::map<std::pair<std::string, int64_t>, int> faults;  // remaining count, -1 forever
    std::vector<std::function<void()>> resets;
};

State& state() {
    static State* s = new State;  // outlives static destructors of callers
    return *s;
}

std::string hex(const void* data, size_t length) {
    static const char digits[] = "0123456789abcdef";
    std::string out;
    out.reserve(length * 2);
    const auto* p = static_cast<const uint8_t*>(data);
    for (size_t i = 0; i < length; ++i) {
        out += digits[p[i] >> 4];
        out += digits[p[i] & 15];
    }
    return out;
}

void push(sim::Call&& c) {
    State& s = state();
    std::lock_guard<std::mutex> g(s.lock);
    if (s.calls.size() == kJournalMax) s.calls.pop_front();
    s.calls.push_back(std::move(c));
}

// The caller must hold the lock. A count of 2 fails two calls: the first leaves 1, the second
// reaches 0 and erases the entry, and a third finds nothing. A negative count skips the decrement
// and stays.
bool takeFault(State& s, const std::pair<std::string, int64_t>& key) {
    auto it = s.faults.find(key);
    if (it == s.faults.end()) return false;
    if (it->second > 0 && --it->second == 0) s.faults.erase(it);
    return true;
}

}  // namespace

void record(const char* name, std::initializer_list<int64_t> args, int64_t result, const void* data,
            size_t length) {
    sim::Call c;
    c.name = name;
    c.args.assign(args.begin(), args.end());
    if (data != nullptr && length > 0) c.data = hex(data, length);
    c.result = result;
    push(std::move(c));
}

void note(const std::string& text) {
    sim::Call c;
    c.name = "note";
    c.data = text;
    push(std::move(c));
}

bool injectedFault(const char* name, int64_t code) {
    State& s = state();
    std::lock_guard<std::mutex> g(s.lock);
    if (s.faults.empty()) return false;
    // The exact code is tried first, and the short circuit means one call uses up at most one
    // count.
    return takeFault(s, {name, code}) || takeFault(s, {name, sim::kAnyCode});
}

// The return value lets a namespace-scope constant register a hook during static initialisation.
bool onReset(std::function<void()> fn) {
    State& s = state();
    std::lock_guard<std::mutex> g(s.lock);
    s.resets.push_back(std::move(fn));
    return true;
}

namespace sim {

std::string Call::text() const {
    std::string out = name + "(";
    for (size_t i = 0; i < args.size(); ++i) out += (i ? ", " : "") + std::to_string(args[i]);
    out += ")";
    if (!data.empty()) out += " [" + data + "]";
    return out + " = " + std::to_string(result);
}

std::vector<Call> journal() {
    State& s = state();
    std::lock_guard<std::mutex> g(s.lock);
    return {s.calls.begin(), s.calls.end()};
}

std::vector<Call> journal(const std::string& name) {
    std::vector<Call> out;
    // The loop moves out of a private copy, so the journal itself keeps its entries.
    for (Call& c : journal())
        if (c.name == name) out.push_back(std::move(c));
    return out;
}

std::vector<std::string> notes() {
    std::vector<std::string> out;
    for (Call& c : journal("note")) out.push_back(std::move(c.data));
    return out;
}

void clearJournal() {
    State& s = state();
    std::lock_guard<std::mutex> g(s.lock);
    s.calls.clear();
}

void failCall(const std::string& name, int64_t code, int times) {
    // A stored zero would never be counted down and would act as a permanent fault.
    if (times == 0) return;
    State& s = state();
    std::lock_guard<std::mutex> g(s.lock);
    // A second call for the same key replaces the remaining count instead of adding to it.
    s.faults[{name, code}] = times;
}

void clearFaults() {
    State& s = state();
    std::lock_guard<std::mutex> g(s.lock);
    s.faults.clear();
}

void reset() {
    std::vector<std::function<void()>> resets;
    {
        State& s = state();
        std::lock_guard<std::mutex> g(s.lock);
        s.calls.clear();
        s.faults.clear();
        // The hooks are copied and run after the lock is released, so a hook may itself use the
        // journal. They stay registered for the next reset.
        resets = s.resets;
    }
    for (auto& fn : resets) fn();
}

}  // namespace sim
}  // namespace chipdrv
