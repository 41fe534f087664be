/*
 * Reads XML property lists into a tree of PropertyList values and looks up dictionary entries by
 * key. parseXml turns binary lists away and hands the rest to XmlPlistParser, whose reading
 * methods share one position, at_, that only moves forward. readValue chooses by the opening tag
 * and calls readDictionary or readArray, which call it back one level deeper. A false from any
 * step travels up to parse(), which then returns nothing rather than a partial tree.
 */
#include "Tarnwick/rules/PropertyList.h"

#include <charconv>

#include "Tarnwick/text/CanonicalText.h"

namespace Tarnwick {

namespace {

bool isXmlSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// "/" is not among these, so the name in "<true/>" ends after "true".
bool isNameChar(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-' ||
           c == '.' || c == ':';
}

// U+00E9 takes the two-byte branch: 0xC0 | 3 gives 0xC3 and 0x80 | 0x29 gives 0xA9. The caller has
// already refused surrogates and values above 0x10FFFF, which the last branch relies on.
void appendUtf8(std::string& out, uint32_t scalar) {
    if (scalar < 0x80) {
        out += char(scalar);
    } else if (scalar < 0x800) {
        out += char(0xC0 | (scalar >> 6));
        out += char(0x80 | (scalar & 0x3F));
    } else if (scalar < 0x10000) {
        out += char(0xE0 | (scalar >> 12));
        out += char(0x80 | ((scalar >> 6) & 0x3F));
        out += char(0x80 | (scalar & 0x3F));
    } else {
        out += char(0xF0 | (scalar >> 18));
        out += char(0x80 | ((scalar >> 12) & 0x3F));
        out += char(0x80 | ((scalar >> 6) & 0x3F));
        out += char(0x80 | (scalar & 0x3F));
    }
}

// The name is a view into the input. A tag is not both closing and empty: readTag sets empty only
// for a tag that does not begin with "</".
struct Tag {
    std::string_view name;
    bool closing = false;
    bool empty = false; // <name/>
};

// Recursive descent over the few XML forms a property list uses. Every failure returns false and
// the whole document is refused; nesting is bounded so hostile input cannot exhaust the stack.
class XmlPlistParser {
public:
    explicit XmlPlistParser(std::string_view bytes) : in_(bytes) {}

    std::optional<PropertyList> parse() {
        // Skips the three bytes of a UTF-8 byte order mark.
        if (in_.starts_with("\xEF\xBB\xBF")) at_ = 3;
        // The only place where a document type is accepted.
        if (!skipMisc(true)) return std::nullopt;
        Tag tag;
        if (!readTag(tag) || tag.closing) return std::nullopt;
        PropertyList root;
        // The "plist" wrapper is optional; without it the first tag is itself the root value.
        if (tag.name == "plist") {
            if (tag.empty || !skipMisc(false)) return std::nullopt;
            Tag inner;
            if (!readTag(inner) || inner.closing || !readValue(inner, root, 1)) return std::nullopt;
            if (!skipMisc(false) || !readTag(inner) || !inner.closing || inner.name != "plist") return std::nullopt;
        } else if (!readValue(tag, root, 1)) {
            return std::nullopt;
        }
        // Only white space, comments and processing instructions may follow the root; anything
        // else refuses the document.
        if (!skipMisc(false) || at_ != in_.size()) return std::nullopt;
        return root;
    }

private:
    // The opening tag has been read already, so at_ stands just behind it. On success the value's
    // closing tag has been consumed too.
    bool readValue(const Tag& tag, PropertyList& value, size_t depth) {
        if (depth > PropertyList::maxDepth) return false;
        if (tag.name == "dict") return readDictionary(tag, value, depth);
        if (tag.name == "array") return readArray(tag, value, depth);
        if (tag.name == "string") {
            value.kind = PropertyList::Kind::string;
            // "<string/>" has no closing tag to look for, so readText must not run; the text stays
            // empty.
            return tag.empty || readText(tag.name, value.text);
        }
        if (tag.name == "true" || tag.name == "false") {
            value.kind = PropertyList::Kind::other;
            std::string ignored;
            // "<true/>" and "<true></true>" are accepted, but any text between the tags, even a
            // space, refuses the document.
            return tag.empty || (readText(tag.name, ignored) && ignored.empty());
        }
        if (tag.name == "integer" || tag.name == "real" || tag.name == "date" || tag.name == "data") {
            // The text is read only to reach the closing tag. It is neither checked nor kept, and
            // the kind does not tell a number from a date.
            value.kind = PropertyList::Kind::other;
            std::string ignored;
            return tag.empty || readText(tag.name, ignored);
        }
        return false;
    }

    bool readDictionary(const Tag& tag, PropertyList& value, size_t depth) {
        value.kind = PropertyList::Kind::dictionary;
        if (tag.empty) return true;
        while (true) {
            Tag next;
            if (!skipMisc(false) || !readTag(next)) return false;
            // A closing tag is accepted only where a key could stand. After a key a value must
            // follow, or the next tag test refuses the document.
            if (next.closing) return next.name == "dict";
            if (next.name != "key") return false;
            std::string key;
            if (!next.empty && !readText(next.name, key)) return false;
            Tag valueTag;
            if (!skipMisc(false) || !readTag(valueTag) || valueTag.closing) return false;
            PropertyList item;
            if (!readValue(valueTag, item, depth + 1)) return false;
            // Both lists grow together, and only after the value was read, so keys[i] and
            // values[i] stay a pair.
            value.keys.push_back(std::move(key));
            value.values.push_back(std::move(item));
        }
    }

    bool readArray(const Tag& tag, PropertyList& value, size_t depth) {
        value.kind = PropertyList::Kind::array;
        if (tag.empty) return true;
        while (true) {
            Tag next;
            if (!skipMisc(false) || !readTag(next)) return false;
            // Must be tested before readValue, which goes by the tag's name and does not look at
            // closing.
            if (next.closing) return next.name == "array";
            PropertyList item;
            if (!readValue(next, item, depth + 1)) return false;
            value.values.push_back(std::move(item));
        }
    }

    // Character data up to the closing tag `name`, with entities, CDATA sections and comments.
    bool readText(std::string_view name, std::string& out) {
        while (at_ < in_.size()) {
            const char c = in_[at_];
            if (c == '&') {
                if (!readEntity(out)) return false;
            } else if (rest().starts_with("<![CDATA[")) {
                const size_t end = in_.find("]]>", at_ + 9);
                if (end == std::string_view::npos) return false;
                // The section's content is copied as it stands, entities included. The 9 is the
                // length of its opening mark.
                out.append(in_.substr(at_ + 9, end - at_ - 9));
                at_ = end + 3;
            } else if (rest().starts_with("<!--")) {
                if (!skipPast("-->")) return false;
            } else if (c == '<') {
                Tag tag;
                // Text ends at the first real tag, which must be the matching closing one; a
                // nested element refuses the document.
                return readTag(tag) && tag.closing && tag.name == name;
            } else {
                out += c;
                ++at_;
            }
        }
        return false;
    }

    bool readEntity(std::string& out) {
        const size_t end = in_.find(';', at_);
        // The distance counts "&" but not ";". The highest character, "&#x10FFFF;", needs 9, so
        // the limit still leaves room for a few leading zeros.
        if (end == std::string_view::npos || end - at_ > 12) return false;
        const std::string_view entity = in_.substr(at_ + 1, end - at_ - 1);
        at_ = end + 1;
        // Only XML's five predefined names are known. An entity declared in a document type is not
        // expanded but refuses the document.
        if (entity == "lt") out += '<';
        else if (entity == "gt") out += '>';
        else if (entity == "amp") out += '&';
        else if (entity == "quot") out += '"';
        else if (entity == "apos") out += '\'';
        else if (entity.starts_with('#')) return readCharacterReference(entity.substr(1), out);
        else return false;
        return true;
    }

    static bool readCharacterReference(std::string_view digits, std::string& out) {
        int base = 10;
        if (digits.starts_with('x')) {
            base = 16;
            digits.remove_prefix(1);
        }
        uint32_t scalar = 0;
        const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), scalar, base);
        // All digits must be used up, so "4z" fails, and an overflowing number is an error as
        // well. "x41" is read in base 16 as 65, the letter "A".
        if (error != std::errc() || end != digits.data() + digits.size() || digits.empty()) return false;
        // Zero, the surrogate range and values above the Unicode limit are not characters a
        // document may name.
        if (scalar == 0 || scalar > 0x10FFFF || (scalar >= 0xD800 && scalar <= 0xDFFF)) return false;
        appendUtf8(out, scalar);
        return true;
    }

    // <name attributes…>, </name> or <name…/>; the position must be at "<".
    bool readTag(Tag& tag) {
        if (at_ >= in_.size() || in_[at_] != '<') return false;
        ++at_;
        tag.closing = at_ < in_.size() && in_[at_] == '/';
        if (tag.closing) ++at_;
        const size_t start = at_;
        while (at_ < in_.size() && isNameChar(in_[at_])) ++at_;
        tag.name = in_.substr(start, at_ - start);
        if (tag.name.empty()) return false;
        // Attributes are skipped without being kept. Tracking the quotes keeps a ">" inside an
        // attribute value from ending the tag.
        char quote = 0;
        for (; at_ < in_.size(); ++at_) {
            const char c = in_[at_];
            if (quote) {
                if (c == quote) quote = 0;
            } else if (c == '"' || c == '\'') {
                if (tag.closing) return false;
                quote = c;
            } else if (c == '>') {
                // Looks back one byte: in "<string/>" it is "/", so the tag is empty. In "<a
                // b='/'>" it is the closing quote, so the tag is not. The name is not empty, so
                // that byte exists.
                tag.empty = !tag.closing && in_[at_ - 1] == '/';
                ++at_;
                return true;
            } else if (c == '<') {
                return false;
            }
        }
        return false;
    }

    // White space, comments and processing instructions; the document type too before the root.
    bool skipMisc(bool prolog) {
        while (at_ < in_.size()) {
            if (isXmlSpace(in_[at_])) {
                ++at_;
            } else if (rest().starts_with("<!--")) {
                if (!skipPast("-->")) return false;
            } else if (rest().starts_with("<?")) {
                if (!skipPast("?>")) return false;
            } else if (prolog && rest().starts_with("<!DOCTYPE")) {
                if (!skipDoctype()) return false;
            } else {
                return true;
            }
        }
        // The end of the input is no failure here; the caller finds out when readTag fails or when
        // at_ is compared with the size.
        return true;
    }

    bool skipDoctype() {
        char quote = 0;
        bool inSubset = false;
        // Starts behind the 9 bytes of "<!DOCTYPE". A ">" inside quotes or between "[" and "]"
        // belongs to the declarations and does not end the document type.
        for (at_ += 9; at_ < in_.size(); ++at_) {
            const char c = in_[at_];
            if (quote) {
                if (c == quote) quote = 0;
            } else if (c == '"' || c == '\'') {
                quote = c;
            } else if (c == '[') {
                inSubset = true;
            } else if (c == ']') {
                inSubset = false;
            } else if (c == '>' && !inSubset) {
                ++at_;
                return true;
            }
        }
        return false;
    }

    bool skipPast(std::string_view terminator) {
        const size_t end = in_.find(terminator, at_);
        if (end == std::string_view::npos) return false;
        at_ = end + terminator.size();
        return true;
    }

    std::string_view rest() const { return in_.substr(at_); }

    std::string_view in_;
    size_t at_ = 0;
};

} // namespace

const PropertyList* PropertyList::value(std::string_view key) const {
    if (kind != Kind::dictionary) return nullptr;
    // Runs from the back, so the last of several equal keys wins. The result points into values
    // and is good only as long as this object keeps them.
    for (size_t i = keys.size(); i-- > 0;)
        if (text::canonicallyEqual(keys[i], key)) return &values[i];
    return nullptr;
}

std::optional<PropertyList> PropertyList::parseXml(std::string_view bytes) {
    // Binary property lists begin with these bytes and are not read here.
    if (bytes.starts_with("bplist")) return std::nullopt;
    // Text and keys are copied into the tree, so the bytes are needed only during this call.
    return XmlPlistParser(bytes).parse();
}

} // namespace Tarnwick
