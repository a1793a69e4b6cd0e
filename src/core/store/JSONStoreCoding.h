#pragma once

// The definitions of JSONStore's load and save. Included by the file that owns a store, which
// instantiates it once (template class JSONStore<Value>;).
#include <new>
#include <optional>
#include <string>
#include <string_view>

#include "core/base/OrdaluxJSON.h"
#include "core/store/JSONStore.h"

namespace ordalux {

// Reads bytes straight into value when T's coding can (JSONCoding<T>::read, or readArray of a
// list's records): false when it cannot, or for any text that is not plainly well-formed.
template <class T>
bool readStraight(std::string_view bytes, T& value) {
    if constexpr (requires { JSONCoding<T>::read(bytes, value); }) {
        return JSONCoding<T>::read(bytes, value);
    } else if constexpr (requires { JSONCoding<typename T::value_type>::readArray(bytes, value); }) {
        return JSONCoding<typename T::value_type>::readArray(bytes, value);
    } else {
        return false;
    }
}

template <class T>
std::optional<T> JSONStore<T>::load() {
    auto bytes = file_.read();
    if (!bytes) return std::nullopt;
    try {
        // A coding that reads the text straight into the value does so when it can; the tree
        // reads the rest and names what is wrong.
        if (T value; readStraight(*bytes, value)) return value;
        return OrdaluxJSON::decoder().decode<T>(*bytes);
    } catch (const DecodingError& error) {
        file_.setAside(error.description(), false);
    } catch (const std::bad_alloc&) {
        // As for reading: set aside, so that the next start does not fail the same way.
        file_.setAside(JSONStoreFile::notEnoughMemory, true);
    } catch (const std::exception& error) {
        file_.setAside(error.what(), false);
    }
    return std::nullopt;
}

template <class T>
void JSONStore<T>::save(const T& value) {
    file_.write([this, &value] {
        try {
            return OrdaluxJSON::encoder().write(value, file_.lastSize());
        } catch (const EncodingError&) {
            // Written again through the tree below, which reports the fault the same way as
            // ever and repairs text that is not UTF-8.
        }
        Json json = JSONCoding<T>::encode(value);
        try {
            return OrdaluxJSON::encoder().render(json, file_.lastSize());
        } catch (const EncodingError&) {
            // Text that is not UTF-8 is repaired where it enters; should some still get here, it
            // must not make this and every later save fail.
            if (!OrdaluxJSON::repairText(json)) throw;
            file_.noteRepairedText();
            return OrdaluxJSON::encoder().render(json, file_.lastSize());
        }
    });
}

}  // namespace ordalux
