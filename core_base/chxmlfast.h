// The quick reader behind CHXml's loaders.
//
// A camera's reply is a small document of one plain shape: an optional XML
// declaration, elements with quoted attributes, text, the five standard
// entities and numeric character references, now and then a comment.
// TinyXML's own parser reads such a document character by character through
// several layers of calls; ReadSimpleDocument reads the same shape in one
// pass and builds the very tree TinyXML builds from it: the same nodes in the
// same order, the same names, values and attributes, the same white-space
// condensing, and the same row and column on every node.
//
// It takes only what it reads exactly as TinyXML does. Anything else (CDATA,
// DTDs and other "<!" or "<?" markup, unquoted or repeated attributes,
// unknown entities, control characters, byte-order marks, malformed UTF-8
// in a UTF-8 document, non-ASCII names, text outside the elements,
// condensing switched off, and every error) makes it give up with the
// document left empty, and the caller then lets TinyXML parse the text.
#ifndef VANTREL_CORE_BASE_CHXMLFAST_H
#define VANTREL_CORE_BASE_CHXMLFAST_H

#include <tinyxml.h>

#include <cstddef>
#include <string>

namespace TARVIK {

// The parse buffer of a text: up to len bytes or its first zero byte, every
// CR LF pair and every other CR read as LF, followed by zero bytes of
// padding (TinyXML may look a few bytes past a multi-byte character at the
// end of the text).
std::string PrepareXmlText(const char* text, std::size_t len);

// Builds document's tree from a buffer made by PrepareXmlText, as TinyXML's
// TiXmlDocument::Parse would, when the text is of the simple shape described
// above. The document must be empty with no error set. True when the tree is
// built; false when the text is left to TinyXML, the document then empty
// again.
bool ReadSimpleDocument(TiXmlDocument& document, const char* buffer);

// The first difference between two trees, as a short description, or the
// empty string when they are the same: node kinds, values, attributes and
// their order, CDATA flags, declarations, rows and columns, throughout.
std::string XmlTreeDifference(const TiXmlNode& a, const TiXmlNode& b);

} // namespace TARVIK

#endif
