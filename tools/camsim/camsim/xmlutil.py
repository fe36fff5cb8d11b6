"""Small XML helpers shared by the camera's services.

The camera receives XML documents in three places: in the ``data`` argument
of CGI requests (percent-encoded), in the body of POST requests, and in the
body of broadcast configuration datagrams.  The documents carry an XML
declaration that may name "utf-8", "UTF-8" or "GBK"; the bytes are decoded
here first (UTF-8, then the declared encoding, then Latin-1) and the
declaration is dropped before parsing, because the standard parser cannot
handle multi-byte encodings other than UTF-8 by itself.

Stored configuration documents are merged element by element: a written
element updates the attributes of the stored element with the same tag and
the same identifying attributes ("ch", "id", "streamid", "stream",
"profile", "type"), children are merged the same way, and a group of
repeated children without identifying attributes (such as eight "action"
elements) replaces the stored group of that tag.
"""

import re
import xml.etree.ElementTree as ET
from xml.sax.saxutils import escape, quoteattr

__all__ = [
    "XmlError", "decode_text", "parse_xml", "to_text", "merge_into",
    "code_doc", "escape", "quoteattr", "attrs", "DECLARATION",
]

DECLARATION = '<?xml version="1.0" encoding="utf-8"?>\n'

_DECL_RE = re.compile(r'^\s*<\?xml[^>]*\?>', re.S)
_ENC_RE = re.compile(rb'encoding\s*=\s*["\']([A-Za-z0-9_\-]+)["\']')

IDENT_ATTRS = ("ch", "id", "streamid", "stream", "profile", "type")


class XmlError(ValueError):
    """A document that does not parse."""


def decode_text(data):
    """Bytes of a document as text: UTF-8, else the declared encoding, else Latin-1."""
    if isinstance(data, str):
        return data
    try:
        return data.decode("utf-8")
    except UnicodeDecodeError:
        pass
    m = _ENC_RE.search(data[:200])
    if m:
        try:
            return data.decode(m.group(1).decode("ascii"))
        except (LookupError, UnicodeDecodeError):
            pass
    return data.decode("latin-1")


def parse_xml(data):
    """Parse a document (bytes or text) and return its root element."""
    text = decode_text(data)
    text = _DECL_RE.sub("", text, count=1)
    # A terminating zero byte or trailing blanks after the root are tolerated.
    text = text.rstrip("\x00 \t\r\n")
    if not text.strip():
        raise XmlError("empty document")
    try:
        return ET.fromstring(text)
    except ET.ParseError as exc:
        raise XmlError(str(exc)) from None


def to_text(root):
    """Serialise an element tree with the utf-8 declaration."""
    return DECLARATION + ET.tostring(root, encoding="unicode")


def attrs(**values):
    """Attribute text ' a="1" b="x"' in the given order (values escaped)."""
    return "".join(" %s=%s" % (k, quoteattr(str(v))) for k, v in values.items())


def code_doc(code, extra=""):
    """The camera's result document: root/code in decimal."""
    return '%s<root><code>%d</code>%s</root>' % (DECLARATION, int(code), extra)


def _ident(el):
    return {a: el.get(a) for a in IDENT_ATTRS if el.get(a) is not None}


def _matches(stored, written_ident):
    return all(stored.get(k) == v for k, v in written_ident.items())


def merge_into(stored, written):
    """Merge element ``written`` into element ``stored`` (same tag) in place."""
    for k, v in written.attrib.items():
        stored.set(k, v)
    if written.text and written.text.strip():
        stored.text = written.text
    groups = {}
    order = []
    for child in written:
        if child.tag not in groups:
            groups[child.tag] = []
            order.append(child.tag)
        groups[child.tag].append(child)
    for tag in order:
        children = groups[tag]
        if len(children) > 1 and not any(_ident(c) for c in children):
            # A repeated list without ids: the written list replaces the stored one.
            for old in [c for c in stored if c.tag == tag]:
                stored.remove(old)
            for c in children:
                stored.append(_copy(c))
            continue
        for child in children:
            ident = _ident(child)
            target = None
            for cand in stored:
                if cand.tag == tag and _matches(cand, ident):
                    target = cand
                    break
            if target is None:
                stored.append(_copy(child))
            else:
                merge_into(target, child)


def _copy(el):
    return ET.fromstring(ET.tostring(el, encoding="unicode"))
