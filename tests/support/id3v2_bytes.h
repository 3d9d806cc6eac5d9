// ID3v2 bytes for tests, one builder per structure: sizes, a tag, a frame, text-frame data, and
// the whole-tag unsynchronisation of version 2.3.
#pragma once

#include "support/test_files.h"

#include <cstdint>
#include <initializer_list>
#include <string>

// The parts one after the other.
Bytes Joined(std::initializer_list<Bytes> parts);
// A size as four 7-bit bytes (tag sizes, frame sizes of version 2.4).
Bytes Synchsafe(uint32_t v);
// A size as four big-endian bytes (frame sizes of version 2.3).
Bytes Be32(uint32_t v);
// A tag: "ID3", version, revision, flags, the synchsafe size of the body, the body.
Bytes Id3v2TagBytes(uint8_t version, const Bytes& body, uint8_t flags = 0, uint8_t revision = 0);
// A frame: identifier, the size of `data` (big-endian in 2.3, synchsafe in 2.4), the status and
// format flag bytes, `data` (with whatever extra bytes its flags call for).
Bytes Id3v2FrameBytes(uint8_t version, const std::string& id, const Bytes& data, uint8_t status = 0,
                      uint8_t format = 0);
// Text-frame data: encoding 1 (UTF-16 little-endian with its byte order mark), encoding 3 (UTF-8).
Bytes Utf16Text(const std::u16string& s);
Bytes Utf8Text(const std::string& s);
// A 2.3 tag body unsynchronised whole: a 00 after every FF that a reader would take for the
// start of a frame sync or that ends the body.
Bytes Unsynchronised(const Bytes& body);
