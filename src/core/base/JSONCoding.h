#pragma once

// The names a persisted type needs to declare its JSON coding, without the JSON library's own
// definitions: the records' headers are included nearly everywhere, and the library's header
// alone costs seconds of compiling in each file. The codings' definitions include
// core/base/OrdaluxJSON.h.
#include <nlohmann/json_fwd.hpp>

namespace ordalux {

using Json = nlohmann::json;

class JSONReader;
class JSONWriter;

// How one type is written to and read from JSON. Specialised for the primitives in OrdaluxJSON.h
// and for every persisted record:
//   static Json encode(const T&);            throws EncodingError
//   static void write(JSONWriter&, const T&); throws EncodingError; the text of encode, rendered
//   static T decode(const JSONReader&);      throws DecodingError
template <class T>
struct JSONCoding;

}  // namespace ordalux
