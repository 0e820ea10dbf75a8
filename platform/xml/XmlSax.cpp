#include "platform/xml/XmlSax.h"
#include "platform/xml/XmlInternal.h"

#include <cstring>
#include <exception>
#include <libxml/parser.h>
#include <libxml/parserInternals.h>
#include <libxml/SAX2.h>
#include <utility>

namespace xml {

using namespace detail;

bool SaxHandler::startElement(const QString&, const QString&, const SaxAttributes&) { return true; }
bool SaxHandler::endElement(const QString&, const QString&) { return true; }
bool SaxHandler::characters(const QString&) { return true; }

namespace {

// The state of one parse, reached from libxml2's callbacks through the parser context (whose _private is the
// budget: libxml2 parses an entity's text again on every reference, and the budget stops that).
struct SaxRun : EntityBudget {
    SaxRun(SaxHandler& h, qsizetype documentBytes) : EntityBudget(documentBytes), handler(h) {}

    SaxHandler& handler;
    xmlParserCtxtPtr ctxt = nullptr;
    QByteArray text;  // UTF-8 of the current run of characters
    bool stopped = false;
    std::exception_ptr failure;

    // Whether events are over: the handler stopped, or entities expanded past the budget.
    bool halted() const { return stopped || exceeded(); }

    // Runs one handler event; false or an exception stops the parse.
    template <typename Event>
    void deliver(Event event)
    {
        if (halted())
            return;
        bool goOn = false;
        try {
            goOn = event();
        } catch (...) {
            failure = std::current_exception();
        }
        if (!goOn) {
            stopped = true;
            xmlStopParser(ctxt);
        }
    }

    void flushText()
    {
        if (text.isEmpty())
            return;
        const QString run = QString::fromUtf8(text);
        text.clear();
        deliver([&] { return handler.characters(run); });
    }
};

SaxRun& runOf(void* ctx)
{
    return static_cast<SaxRun&>(*static_cast<EntityBudget*>(static_cast<xmlParserCtxtPtr>(ctx)->_private));
}

QString qualified(const xmlChar* local, const xmlChar* prefix)
{
    return prefix ? fromXml(prefix) + QLatin1Char(':') + fromXml(local) : fromXml(local);
}

// Attribute values reach the callback with references still encoded when entities are not substituted.
QString attributeValue(xmlParserCtxtPtr ctxt, const xmlChar* begin, const xmlChar* end)
{
    const int length = int(end - begin);
    if (!memchr(begin, '&', size_t(length)))
        return QString::fromUtf8(reinterpret_cast<const char*>(begin), length);
    return takeXml(xmlStringLenDecodeEntities(ctxt, begin, length, XML_SUBSTITUTE_REF, 0, 0, 0));
}

void onStartDocument(void* ctx)
{
    xmlSAX2StartDocument(ctx);  // keeps a document for the internal subset's entity declarations
    SaxRun& run = runOf(ctx);
    run.deliver([&] { return run.handler.startDocument(); });
}

void onStartElement(void* ctx, const xmlChar* localName, const xmlChar* prefix, const xmlChar* uri, int, const xmlChar**,
                    int attributeCount, int, const xmlChar** attributes)
{
    // Everything libxml2 handed over is copied before the text is flushed: a handler that stops the parse
    // there makes libxml2 free its input, which the attribute values point into.
    SaxRun& run = runOf(ctx);
    SaxAttributes list;
    for (int i = 0; i < attributeCount; ++i) {
        const xmlChar** a = attributes + 5 * i;  // local name, prefix, URI, value begin, value end
        list.append({fromXml(a[0]), qualified(a[0], a[1]), a[2] ? fromXml(a[2]) : QString(),
                     attributeValue(run.ctxt, a[3], a[4])});
    }
    const QString local = fromXml(localName);
    const QString qName = qualified(localName, prefix);
    Q_UNUSED(uri);
    run.flushText();
    run.deliver([&] { return run.handler.startElement(local, qName, list); });
}

void onEndElement(void* ctx, const xmlChar* localName, const xmlChar* prefix, const xmlChar*)
{
    SaxRun& run = runOf(ctx);
    const QString local = fromXml(localName);
    const QString qName = qualified(localName, prefix);
    run.flushText();
    run.deliver([&] { return run.handler.endElement(local, qName); });
}

void onCharacters(void* ctx, const xmlChar* chars, int length)
{
    SaxRun& run = runOf(ctx);
    if (!run.halted())
        run.text.append(reinterpret_cast<const char*>(chars), length);
}

xmlSAXHandler saxHandler()
{
    xmlSAXHandler sax;
    xmlSAXVersion(&sax, 2);  // the default DTD and entity handling, then our content events
    sax.startDocument = onStartDocument;
    sax.startElementNs = onStartElement;
    sax.endElementNs = onEndElement;
    sax.characters = onCharacters;
    sax.cdataBlock = onCharacters;
    sax.ignorableWhitespace = onCharacters;
    sax.reference = nullptr;
    sax.comment = nullptr;
    sax.processingInstruction = nullptr;
    sax.serror = nullptr;
    return sax;
}

}  // namespace

SaxResult SaxReader::parseFile(const QString& path, SaxHandler& handler, Error* error)
{
    QByteArray bytes;
    if (!readFile(path, &bytes, error))
        return SaxResult::Failed;
    return parseMemory(bytes, handler, error);
}

SaxResult SaxReader::parseMemory(const QByteArray& bytes, SaxHandler& handler, Error* error)
{
    ensureInitialised();
    if (!fitsParser(bytes, error))
        return SaxResult::Failed;
    ErrorCapture capture;
    SaxRun run(handler, bytes.size());
    const xmlSAXHandler events = saxHandler();
    const ParserContext ctxt = newParserContext(bytes, nullptr, 0, run, &events);
    if (!ctxt) {
        setError(error, capture.first(QStringLiteral("cannot start the XML reader")));
        return SaxResult::Failed;
    }
    run.ctxt = ctxt.get();
    xmlParseDocument(run.ctxt);
    const bool wellFormed = run.ctxt->wellFormed;
    xmlFreeDoc(std::exchange(run.ctxt->myDoc, nullptr));
    if (run.failure)
        std::rethrow_exception(run.failure);
    if (run.exceeded()) {
        setError(error, run.error());
        return SaxResult::Failed;
    }
    if (run.stopped) {
        setError(error, Error{});
        return SaxResult::Stopped;
    }
    if (!wellFormed) {
        setError(error, capture.first(QStringLiteral("not well-formed XML")));
        return SaxResult::Failed;
    }
    setError(error, Error{});
    return SaxResult::Completed;
}

}  // namespace xml
