// The parson JSON calls the factory daemon's channel-table reader uses, with parson's type
// numbers. A document is refused (null) when it does not parse, has a key twice in one object,
// or its file is larger than 4 MiB.
#pragma once

#include <stddef.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef struct json_value_t JSON_Value;
typedef struct json_object_t JSON_Object;
typedef struct json_array_t JSON_Array;

enum json_value_type { JSONError = -1, JSONNull = 1, JSONString = 2, JSONNumber = 3, JSONObject = 4, JSONArray = 5,
                       JSONBoolean = 6 };
typedef int JSON_Value_Type;

JSON_Value* json_parse_file(const char* filename);
JSON_Value* json_parse_string(const char* string);
void json_value_free(JSON_Value* value);

JSON_Value_Type json_value_get_type(const JSON_Value* value);
JSON_Object* json_value_get_object(const JSON_Value* value);
JSON_Array* json_value_get_array(const JSON_Value* value);
const char* json_value_get_string(const JSON_Value* value);
double json_value_get_number(const JSON_Value* value);
int json_value_get_boolean(const JSON_Value* value);

size_t json_object_get_count(const JSON_Object* object);
const char* json_object_get_name(const JSON_Object* object, size_t index);
JSON_Value* json_object_get_value_at(const JSON_Object* object, size_t index);
JSON_Value* json_object_get_value(const JSON_Object* object, const char* name);
JSON_Value* json_object_get_wrapping_value(const JSON_Object* object);

size_t json_array_get_count(const JSON_Array* array);
JSON_Value* json_array_get_value(const JSON_Array* array, size_t index);
JSON_Object* json_array_get_object(const JSON_Array* array, size_t index);

#ifdef __cplusplus
}
#endif
