#include "app/naming/templates/template_expander.h"

#include "app/naming/templates/template_tokens.h"

#include <QDebug>

#include <vector>

namespace vlx {

namespace {

// One open brace pair while the template is read: the text of its inside so
// far, with every inner placeholder already replaced by its value.
struct OpenPlaceholder {
    QString text;
    // No inner placeholder stayed as written.
    bool innerResolved = true;
    // How many levels of placeholders the inside holds.
    int depth = 0;
};

}  // namespace

TemplateExpansion expandTemplateWithinCap(const QString& templateText, const TemplateInputs& inputs) {
    // The template is read once, left to right; a closing brace evaluates the
    // placeholder it closes at once and adds the value to the text around it
    // as plain text. Values are never read again, so a name holding braces
    // can neither turn into more placeholders nor grow with each pass.
    std::vector<OpenPlaceholder> open(1);
    bool overCap = false;
    const auto unchanged = [&] {
        qWarning().noquote() << "TemplateEngine: the expansion passed" << kMaxTemplateCodePoints
                             << "characters; the name is kept";
        return TemplateExpansion{inputs.subject, true};
    };
    for (const QChar c : templateText) {
        if (c == u'{') {
            open.emplace_back();
            continue;
        }
        if (c != u'}' || open.size() == 1) {
            open.back().text += c;
            if (passesTemplateCap(open.back().text)) return unchanged();
            continue;
        }
        const OpenPlaceholder inner = std::move(open.back());
        open.pop_back();
        OpenPlaceholder& outer = open.back();
        const int depth = inner.depth + 1;
        std::optional<QString> value;
        if (inner.innerResolved && !inner.text.isEmpty() && depth <= kMaxTemplateNesting) {
            value = evaluateKnownToken(inner.text, inputs, overCap);
            if (overCap) return unchanged();
        }
        if (value) {
            outer.text += *value;
        } else {
            outer.text += u'{' + inner.text + u'}';
            outer.innerResolved = false;
        }
        outer.depth = std::max(outer.depth, depth);
        if (passesTemplateCap(outer.text)) return unchanged();
    }
    // Braces left open are plain text.
    while (open.size() > 1) {
        const QString inner = std::move(open.back().text);
        open.pop_back();
        open.back().text += u'{' + inner;
    }
    if (passesTemplateCap(open.back().text)) return unchanged();
    return TemplateExpansion{open.back().text, false};
}

QString expandTemplate(const QString& templateText, const TemplateInputs& inputs) {
    return expandTemplateWithinCap(templateText, inputs).text;
}

}  // namespace vlx
