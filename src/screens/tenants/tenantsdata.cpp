#include "screens/tenants/tenantsdata.h"

#include "core/apiclient.h"
#include "core/theme/appcolors.h"
#include "platform/jsonlists.h"

namespace {

bool tenantsIsHexDigit(QChar c)
{
    return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
}

bool tenantsAllHex(const QString &text)
{
    if (text.isEmpty())
        return false;
    for (QChar c : text)
        if (!tenantsIsHexDigit(c))
            return false;
    return true;
}

} // namespace

const state::FutureProvider<TenantList> tenantsListProvider{
    QStringLiteral("tenantsListProvider"),
    [](state::Ref &) -> QCoro::Task<TenantList> {
        // Each element is read into a record while the reply is parsed (off the window's thread
        // for a long one), so that one bad element fails the list, and is then kept as its text
        // in the reply: a record is read again only when it is shown or acted on.
        auto tenants = json::keepRecords<Tenant>(std::string(), &Tenant::fromJson);
        json::ListTakers takers{tenants};
        QCoro::Task<Json> asking = ApiClient::instance().getTenants(std::move(takers));
        const Json reply = co_await std::move(asking);
        // The list was taken out of the reply as it was parsed; a reply that is no list gives none.
        if (!reply.is_array())
            co_return TenantList();
        co_return tenants->records();
    },
};

namespace tenants {

const std::array<ColorToken, 7> colorTokens{{
    {"primaryColor", "Primary color", "#6366f1"},
    {"secondaryColor", "Secondary color", "#8b5cf6"},
    {"backgroundColor", "Background color", "#08080a"},
    {"surfaceColor", "Surface color", "#111115"},
    {"sidebarTextColor", "Sidebar text color", "#f1f0f5"},
    {"contentBgColor", "Content background", "#0c0c0f"},
    {"textColor", "Text color", "#f1f0f5"},
}};

QColor hexColor(const QString &text)
{
    QString digits = text;
    digits.remove(QLatin1Char('#'));
    digits.prepend(QStringLiteral("FF"));
    if (!tenantsAllHex(digits))
        return AppColors::primary;
    // Only the lowest 32 bits count: the last eight digits.
    const QString low = digits.right(8);
    bool ok = false;
    const uint value = low.toUInt(&ok, 16);
    if (!ok)
        return AppColors::primary;
    return QColor::fromRgba(value);
}

std::optional<QColor> tryHexColor(const QString &text)
{
    QString digits = text.trimmed();
    digits.remove(QLatin1Char('#'));
    if (digits.size() != 6 || !tenantsAllHex(digits))
        return std::nullopt;
    bool ok = false;
    const uint value = digits.toUInt(&ok, 16);
    if (!ok)
        return std::nullopt;
    return QColor::fromRgba(0xFF000000u | value);
}

QString colorToHex(const QColor &color)
{
    return QStringLiteral("#%1").arg(color.rgba() & 0xFFFFFFu, 6, 16, QLatin1Char('0')).toLower();
}

Json cleanHex(const QString &text)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return nullptr;
    return json::str(t.startsWith(QLatin1Char('#')) ? t : QStringLiteral("#") + t);
}

QString countsLine(const TenantCounts &counts)
{
    return QStringLiteral("%1 users \u2022 %2 tickets \u2022 %3 projects").arg(counts.users).arg(counts.tickets).arg(counts.projects);
}

QString deleteMessage(const QString &name)
{
    return QStringLiteral("Delete \"%1\"? All associated data will be removed.").arg(name);
}

Json tenantBody(const TenantFormInput &input)
{
    Json b = Json::object();
    b["name"] = json::str(input.name.trimmed());
    b["url"] = json::str(input.url.trimmed());
    const QString logo = input.logoUrl.trimmed();
    b["logoUrl"] = logo.isEmpty() ? Json(nullptr) : json::str(logo);
    for (size_t i = 0; i < colorTokens.size(); ++i)
        b[colorTokens[i].key] = cleanHex(input.colors[i]);
    return b;
}

} // namespace tenants
