// The attached-object table of BBinder and BpBinder: entries with id, object, cleanupCookie and
// func. The caller holds the binder's lock.
#pragma once

#include <vector>

namespace android {
namespace attached {

template <class Entry>
void add(std::vector<Entry>* list, const Entry& entry) {
    for (const Entry& e : *list) {
        if (e.id == entry.id) return;  // already attached: the platform keeps the first
    }
    list->push_back(entry);
}

template <class Entry>
void* find(const std::vector<Entry>& list, const void* id) {
    for (const Entry& e : list) {
        if (e.id == id) return e.object;
    }
    return nullptr;
}

template <class Entry>
void remove(std::vector<Entry>* list, const void* id) {
    for (auto it = list->begin(); it != list->end(); ++it) {
        if (it->id == id) {
            list->erase(it);
            return;
        }
    }
}

// Runs the cleanup functions, when the binder goes.
template <class Entry>
void cleanUp(const std::vector<Entry>& list) {
    for (const Entry& e : list) {
        if (e.func != nullptr) e.func(e.id, e.object, e.cleanupCookie);
    }
}

}  // namespace attached
}  // namespace android
