// Prints what TagLib reads of a file's ID3v2 tag, one frame a line in the tag's order: text
// frames with their text, comments and user texts with language and description, pictures and
// private frames by size and a checksum of their data, any other frame by identifier and size.
// The tests compare these lines before and after a write.
#include <taglib/attachedpictureframe.h>
#include <taglib/commentsframe.h>
#include <taglib/id3v2frame.h>
#include <taglib/id3v2tag.h>
#include <taglib/mpegfile.h>
#include <taglib/privateframe.h>
#include <taglib/textidentificationframe.h>

#include <cstdint>
#include <cstdio>
#include <iostream>

namespace {

uint32_t Fnv(const TagLib::ByteVector& data) {
    uint32_t h = 2166136261u;
    for (const char c : data) h = (h ^ static_cast<uint8_t>(c)) * 16777619u;
    return h;
}

std::string Id(const TagLib::ID3v2::Frame* f) {
    return std::string(f->frameID().data(), f->frameID().size());
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: taglib_dump FILE\n";
        return 2;
    }
    TagLib::MPEG::File file(argv[1], false);
    if (!file.isValid() || !file.hasID3v2Tag()) {
        std::cout << "no ID3v2 tag\n";
        return 0;
    }
    TagLib::ID3v2::Tag* tag = file.ID3v2Tag();
    std::cout << "version " << tag->header()->majorVersion() << "\n";
    for (const TagLib::ID3v2::Frame* f : tag->frameList()) {
        const std::string id = Id(f);
        if (auto* c = dynamic_cast<const TagLib::ID3v2::CommentsFrame*>(f)) {
            std::cout << id << "[" << std::string(c->language().data(), c->language().size()) << "][" << c->description().to8Bit(true) << "]="
                      << c->text().to8Bit(true) << "\n";
        } else if (auto* u = dynamic_cast<const TagLib::ID3v2::UserTextIdentificationFrame*>(f)) {
            std::cout << id << "[" << u->description().to8Bit(true) << "]=" << u->fieldList().back().to8Bit(true) << "\n";
        } else if (auto* t = dynamic_cast<const TagLib::ID3v2::TextIdentificationFrame*>(f)) {
            std::cout << id << "=" << t->toString().to8Bit(true) << "\n";
        } else if (auto* p = dynamic_cast<const TagLib::ID3v2::AttachedPictureFrame*>(f)) {
            std::cout << id << " " << p->mimeType().to8Bit(true) << " " << p->picture().size() << " "
                      << Fnv(p->picture()) << "\n";
        } else if (auto* v = dynamic_cast<const TagLib::ID3v2::PrivateFrame*>(f)) {
            std::cout << id << " " << v->owner().to8Bit(true) << " " << v->data().size() << " " << Fnv(v->data()) << "\n";
        } else {
            std::cout << id << " " << f->size() << "\n";
        }
    }
    return 0;
}
