// Every handle is a node of one nlohmann document; the root owns the tree. Object members keep
// the file's order.
#include "parson.h"

#include <sys/stat.h>

#include <cmath>
#include <cstdio>
#include <new>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

namespace {

using Json = nlohmann::ordered_json;
constexpr long kMaxFile = 4L * 1024 * 1024;

// Value, object and array handles are all plain casts of the same node pointer. The cast checks
// nothing, so callers test for null and for the type.
const Json* node(const void* h) { return static_cast<const Json*>(h); }

bool inObject(const Json* j, size_t index) { return j != nullptr && j->is_object() && index < j->size(); }

// Object iterators take no offsets: the member is walked to.
Json::const_iterator memberAt(const Json& object, size_t index) {
    auto it = object.begin();
    // Walks `index` steps, so visiting a whole object by index is quadratic. The index must be
    // below size(), which inObject() checks first.
    std::advance(it, static_cast<long>(index));
    return it;
}

JSON_Value* parse(const std::string& text) {
    // parson's rule: a key given twice in one object makes the document unparsable.
    std::vector<std::set<std::string>> keys;
    // `keys` has one set for each object still open, the innermost last. In [{"k": 1}, {"k": 2}]
    // the first set is popped before the second "k" arrives, so the two do not clash.
    bool duplicate = false;
    auto cb = [&](int, Json::parse_event_t ev, Json& parsed) {
        using E = Json::parse_event_t;
        if (ev == E::object_start) keys.emplace_back();
        else if (ev == E::object_end && !keys.empty()) keys.pop_back();
        else if (ev == E::key && !keys.empty() && parsed.is_string() &&
                 !keys.back().insert(parsed.get_ref<const std::string&>()).second)
            duplicate = true;
        // Returning false would merely drop the element and let the parse go on, so a duplicate is
        // recorded in the flag and refused at the end.
        return true;
    };
    // The last argument turns exceptions off: bad text yields a discarded value instead.
    Json doc = Json::parse(text, cb, false);
    if (doc.is_discarded() || duplicate) return nullptr;
    // The caller owns this root and releases it with json_value_free().
    Json* root = new (std::nothrow) Json(std::move(doc));
    return reinterpret_cast<JSON_Value*>(root);
}

}  // namespace

extern "C" {

JSON_Value* json_parse_file(const char* filename) {
    if (filename == nullptr) return nullptr;
    FILE* f = fopen(filename, "rbe");
    if (f == nullptr) return nullptr;
    // Zeroed so that st_size is 0 if fstat fails and the size message below stays silent.
    struct stat st {};
    // A folder can be opened for reading, so the file type is checked as well. A file of exactly 4
    // MiB is accepted.
    if (fstat(fileno(f), &st) != 0 || !S_ISREG(st.st_mode) || st.st_size > kMaxFile) {
        if (st.st_size > kMaxFile) fprintf(stderr, "E:parson: %s is over 4 MiB, not read\n", filename);
        fclose(f);
        return nullptr;
    }
    std::string text(static_cast<size_t>(st.st_size), '\0');
    size_t got = fread(&text[0], 1, text.size(), f);
    fclose(f);
    // A file that shrank after fstat gives a short read; the unread zero bytes must not reach the
    // parser.
    text.resize(got);
    return parse(text);
}

JSON_Value* json_parse_string(const char* string) { return string != nullptr ? parse(string) : nullptr; }

// Takes root handles only, or null. Handles and strings obtained from the tree are dangling
// afterwards.
void json_value_free(JSON_Value* value) { delete reinterpret_cast<Json*>(value); }

JSON_Value_Type json_value_get_type(const JSON_Value* value) {
    const Json* j = node(value);
    if (j == nullptr) return JSONError;
    switch (j->type()) {
        case Json::value_t::null: return JSONNull;
        case Json::value_t::string: return JSONString;
        case Json::value_t::number_integer:
        case Json::value_t::number_unsigned:
        case Json::value_t::number_float: return JSONNumber;
        case Json::value_t::object: return JSONObject;
        case Json::value_t::array: return JSONArray;
        case Json::value_t::boolean: return JSONBoolean;
        default: return JSONError;
    }
}

JSON_Object* json_value_get_object(const JSON_Value* value) {
    const Json* j = node(value);
    return j != nullptr && j->is_object() ? reinterpret_cast<JSON_Object*>(const_cast<Json*>(j)) : nullptr;
}

JSON_Array* json_value_get_array(const JSON_Value* value) {
    const Json* j = node(value);
    return j != nullptr && j->is_array() ? reinterpret_cast<JSON_Array*>(const_cast<Json*>(j)) : nullptr;
}

// The text belongs to the node and lasts until the root is freed; the caller must not free it.
const char* json_value_get_string(const JSON_Value* value) {
    const Json* j = node(value);
    return j != nullptr && j->is_string() ? j->get_ref<const std::string&>().c_str() : nullptr;
}

// A value that is not a number also gives 0.0, so check the type where a real zero matters.
double json_value_get_number(const JSON_Value* value) {
    const Json* j = node(value);
    return j != nullptr && j->is_number() ? j->get<double>() : 0.0;
}

// 1 or 0 for a boolean, -1 for anything else.
int json_value_get_boolean(const JSON_Value* value) {
    const Json* j = node(value);
    return j != nullptr && j->is_boolean() ? (j->get<bool>() ? 1 : 0) : -1;
}

size_t json_object_get_count(const JSON_Object* object) {
    const Json* j = node(object);
    return j != nullptr && j->is_object() ? j->size() : 0;
}

const char* json_object_get_name(const JSON_Object* object, size_t index) {
    const Json* j = node(object);
    // key() refers to the string stored in the document, so the pointer outlives the temporary
    // iterator.
    return inObject(j, index) ? memberAt(*j, index).key().c_str() : nullptr;
}

JSON_Value* json_object_get_value_at(const JSON_Object* object, size_t index) {
    const Json* j = node(object);
    return inObject(j, index) ? reinterpret_cast<JSON_Value*>(const_cast<Json*>(&*memberAt(*j, index))) : nullptr;
}

JSON_Value* json_object_get_value(const JSON_Object* object, const char* name) {
    const Json* j = node(object);
    if (j == nullptr || !j->is_object() || name == nullptr) return nullptr;
    // An absent name gives null, while a member whose value is JSON null gives a handle of type
    // JSONNull.
    auto it = j->find(name);
    return it != j->end() ? reinterpret_cast<JSON_Value*>(const_cast<Json*>(&*it)) : nullptr;
}

JSON_Value* json_object_get_wrapping_value(const JSON_Object* object) {
    return reinterpret_cast<JSON_Value*>(const_cast<Json*>(node(object)));
}

size_t json_array_get_count(const JSON_Array* array) {
    const Json* j = node(array);
    return j != nullptr && j->is_array() ? j->size() : 0;
}

JSON_Value* json_array_get_value(const JSON_Array* array, size_t index) {
    const Json* j = node(array);
    // The bounds check has to come first: indexing a const array past its end is undefined.
    if (j == nullptr || !j->is_array() || index >= j->size()) return nullptr;
    return reinterpret_cast<JSON_Value*>(const_cast<Json*>(&(*j)[index]));
}

JSON_Object* json_array_get_object(const JSON_Array* array, size_t index) {
    return json_value_get_object(json_array_get_value(array, index));
}

}  // extern "C"
