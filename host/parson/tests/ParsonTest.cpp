// The parson calls over nlohmann-json: type numbers, member order, what is refused.
#include <gtest/gtest.h>
#include <parson.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>

namespace {

// The keys are deliberately unsorted, so a container that sorted them would fail the name checks.
TEST(Parson, TypeNumbersAndAccess) {
    JSON_Value* v = json_parse_string(R"({"z": "s", "a": 1.5, "o": {}, "l": [1, null, true], "n": null, "b": false})");
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(json_value_get_type(v), JSONObject);
    JSON_Object* o = json_value_get_object(v);
    ASSERT_EQ(json_object_get_count(o), 6u);
    const char* names[] = {"z", "a", "o", "l", "n", "b"};  // the file's order
    const int types[] = {JSONString, JSONNumber, JSONObject, JSONArray, JSONNull, JSONBoolean};
    for (size_t i = 0; i < 6; ++i) {
        EXPECT_STREQ(json_object_get_name(o, i), names[i]);
        EXPECT_EQ(json_value_get_type(json_object_get_value_at(o, i)), types[i]) << names[i];
    }
    EXPECT_EQ(json_value_get_type(nullptr), JSONError);
    EXPECT_EQ(json_object_get_name(o, 6), nullptr);
    EXPECT_EQ(json_object_get_value_at(o, 6), nullptr);
    EXPECT_STREQ(json_value_get_string(json_object_get_value(o, "z")), "s");
    EXPECT_EQ(json_value_get_string(json_object_get_value(o, "a")), nullptr);  // not a string
    EXPECT_DOUBLE_EQ(json_value_get_number(json_object_get_value(o, "a")), 1.5);
    // Reading a value as the wrong type gives a fixed default: 0.0 for a string read as a number,
    // -1 for a number read as a boolean.
    EXPECT_DOUBLE_EQ(json_value_get_number(json_object_get_value(o, "z")), 0.0);
    EXPECT_EQ(json_value_get_boolean(json_object_get_value(o, "b")), 0);
    EXPECT_EQ(json_value_get_boolean(json_object_get_value(o, "a")), -1);
    JSON_Array* l = json_value_get_array(json_object_get_value(o, "l"));
    EXPECT_EQ(json_array_get_count(l), 3u);
    EXPECT_EQ(json_array_get_value(l, 3), nullptr);
    EXPECT_EQ(json_array_get_object(l, 0), nullptr);  // a number, no object
    EXPECT_EQ(json_value_get_array(v), nullptr);
    json_value_free(v);
}

TEST(Parson, RefusedDocuments) {
    // In turn: an unclosed object, a repeated key, a repeated key in a nested object even with
    // equal values, empty text, and a trailing comma.
    const char* refused[] = {"{", R"({"a": 1, "a": 2})", R"({"x": [{"k": 1, "k": 1}]})", "", "[1,]"};
    for (const char* text : refused) EXPECT_EQ(json_parse_string(text), nullptr) << text;
    // The same key in two objects is fine.
    JSON_Value* v = json_parse_string(R"([{"k": 1}, {"k": 2}])");
    EXPECT_NE(v, nullptr);
    json_value_free(v);
}

TEST(Parson, FilesOver4MiBAreNotRead) {
    // A writable array, because mkdtemp replaces the X characters in place.
    char dir[] = "/tmp/parson.XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    const std::string small = std::string(dir) + "/small.json", big = std::string(dir) + "/big.json";
    std::ofstream(small) << "[1]";
    {
        // The inner scope closes the stream, so the whole file is on disk before it is parsed.
        std::ofstream f(big);
        // Valid JSON of 4 MiB plus 4 bytes for the brackets and quotes, so its size is the sole
        // reason to refuse it.
        f << "[\"" << std::string(4 * 1024 * 1024, 'x') << "\"]";
    }
    JSON_Value* v = json_parse_file(small.c_str());
    EXPECT_EQ(json_value_get_type(v), JSONArray);
    json_value_free(v);
    EXPECT_EQ(json_parse_file(big.c_str()), nullptr);
    EXPECT_EQ(json_parse_file(dir), nullptr);  // a folder
    EXPECT_EQ(json_parse_file((std::string(dir) + "/none").c_str()), nullptr);
    // rmdir removes only an empty folder, so both files go first.
    std::remove(small.c_str());
    std::remove(big.c_str());
    rmdir(dir);
}

}  // namespace
