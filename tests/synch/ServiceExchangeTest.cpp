#include "app/MlStringModule.h"
#include "platform/HttpClient.h"
#include "platform/Ui.h"
#include "support/HttpTestServers.h"
#include "support/NamedChild.h"
#include "support/ScriptedUi.h"
#include "support/Screenshots.h"
#include "support/TestFolder.h"
#include "synch/ProxyLogin.h"
#include "synch/ServiceExchange.h"
#include "synch/dlgProxyLogin.h"

#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <gtest/gtest.h>
#include <optional>
#include <string>

namespace {

const QByteArray kOk = "HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok";

// Types into the proxy log-in window and presses a button.
std::function<int(QDialog&)> answerProxy(const QString& user, const QString& password, const char* button = "cmdOK")
{
    return [=](QDialog& d) {
        auto* secret = namedChild<QLineEdit>(d, "txtPassword");
        EXPECT_EQ(secret->echoMode(), QLineEdit::Password);
        // The person types with the ordinary pointer, whatever the exchange showed.
        EXPECT_FALSE(Ui::hourglass());
        namedChild<QLineEdit>(d, "txtUser")->setText(user);
        secret->setText(password);
        namedChild<QPushButton>(d, button)->click();
        return d.result();
    };
}

class ServiceExchangeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        HttpClient::setTimeoutCap(5000);
        folder.writeConfig({QStringLiteral("Proxy=") + proxy.address()});
    }
    void TearDown() override { HttpClient::setTimeoutCap(0); }

    // A transfer object as a run has one, trusting the test server.
    static std::unique_ptr<HttpClient> transfer()
    {
        auto inet = std::make_unique<HttpClient>();
        inet->setCertificateAuthorities(TlsServer::authorityFile());
        return inet;
    }
    QString url() const { return server.url(QStringLiteral("/velgate/Synchronisation?a=pcsynch"), QStringLiteral("https")).toString(); }

    TestFolder folder;
    TlsServer server;
    TestProxy proxy{"desk", "pa55 word"};
};

// The person asked through the proxy log-in window, as the program's start-up connects it.
TEST_F(ServiceExchangeTest, AProxyThatAsksGetsCredentialsFromThePersonOncePerTransfer)
{
    ServiceExchange::proxyCredentialsAsker() = [] { return ProxyLogin().ask(); };
    server.answers = {{kOk}, {kOk}};
    auto run = transfer();
    ScriptedUi ui;
    ui.expectModal(QStringLiteral("dlgProxyLogin"), answerProxy(QStringLiteral("desk"), QStringLiteral("pa55 word")));
    Ui::setHourglass(true);
    const ServiceExchange::Reply first = ServiceExchange::post(*run, url(), "message", "text/plain", 5000);
    EXPECT_TRUE(Ui::hourglass());
    Ui::setHourglass(false);
    EXPECT_EQ(first.status, 200);
    EXPECT_EQ(first.body, "ok");
    // The next exchange of the same run goes through without a question.
    const ServiceExchange::Reply second = ServiceExchange::get(*run, url(), 5000, ServiceExchange::downloadStallSeconds);
    EXPECT_EQ(second.body, "ok");
    EXPECT_TRUE(ui.done());
    EXPECT_EQ(server.requests.size(), 2);
    // Kept in memory only: never written to the settings.
    EXPECT_FALSE(folder.readConfigFile().contains(QLatin1String("pa55")));
}

// The exchange itself opens no window (no scripted one here): it asks whatever
// the question is connected to, once, and fails when the answer does not do.
TEST_F(ServiceExchangeTest, RefusedOrWithheldCredentialsAreAskedForOnceAndTheExchangeFails)
{
    struct Case {
        const char* name;
        std::optional<ServiceExchange::ProxyCredentials> answer;
    };
    const Case cases[] = {
        {"wrong password", ServiceExchange::ProxyCredentials{QStringLiteral("desk"), QStringLiteral("guess")}},
        {"withheld", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int asked = 0;
        ServiceExchange::proxyCredentialsAsker() = [&] {
            ++asked;
            return c.answer;
        };
        auto run = transfer();
        const ServiceExchange::Reply reply = ServiceExchange::post(*run, url(), "message", "text/plain", 5000);
        EXPECT_EQ(asked, 1);
        EXPECT_EQ(reply.status, 0);
        EXPECT_TRUE(reply.body.isEmpty());
        EXPECT_FALSE(reply.cancelled);
        EXPECT_EQ(reply.error, QStringLiteral("The proxy asks for a user name and password."));
    }
    EXPECT_TRUE(server.requests.isEmpty());
}

// Nothing connected to the question is a fault of the program's start-up,
// named; the exchange does not stay under way.
TEST_F(ServiceExchangeTest, AQuestionNothingAnswersNamesItself)
{
    ServiceExchange::proxyCredentialsAsker() = nullptr;
    auto run = transfer();
    try {
        ServiceExchange::post(*run, url(), "message", "text/plain", 5000);
        ADD_FAILURE() << "the exchange went on without credentials";
    } catch (const HookNotSet& e) {
        EXPECT_NE(std::string(e.what()).find("ServiceExchange::proxyCredentialsAsker"), std::string::npos);
    }
    EXPECT_FALSE(ServiceExchange::inProgress());
}

TEST(ProxyLogin, GivesWhatWasTypedOrNothingWhenCancelled)
{
    ScriptedUi ui;
    ui.expectModal(QStringLiteral("dlgProxyLogin"), answerProxy(QStringLiteral("desk"), QStringLiteral("pa55 word")));
    ui.expectModal(QStringLiteral("dlgProxyLogin"),
                   answerProxy(QStringLiteral("desk"), QStringLiteral("pa55 word"), "cmdCancel"));
    const std::optional<ServiceExchange::ProxyCredentials> typed = ProxyLogin().ask();
    ASSERT_TRUE(typed.has_value());
    EXPECT_EQ(typed->user, QStringLiteral("desk"));
    EXPECT_EQ(typed->password, QStringLiteral("pa55 word"));
    EXPECT_FALSE(ProxyLogin().ask().has_value());
    EXPECT_TRUE(ui.done());
}

TEST(ServiceExchangeShots, ProxyLogInInBothLanguages)
{
    SKIP_WITHOUT_SHOTS();
    for (const auto& [id, suffix] : {std::pair{1033, "en"}, std::pair{3082, "es"}}) {
        changeLanguage(id, QString());
        dlgProxyLogin dialog;
        namedChild<QLineEdit>(dialog, "txtUser")->setText(QStringLiteral("reception"));
        namedChild<QLineEdit>(dialog, "txtPassword")->setText(QStringLiteral("secret"));
        Screenshots::save(dialog, QStringLiteral("dlgProxyLogin_%1").arg(suffix));
    }
    changeLanguage(1033, QString());
}

} // namespace
