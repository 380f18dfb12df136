#include "app/MlStringModule.h"
#include "platform/HttpClient.h"
#include "support/HttpTestServers.h"
#include "support/ScriptedUi.h"
#include "support/Screenshots.h"
#include "support/TestFolder.h"
#include "synch/ServiceExchange.h"
#include "synch/dlgProxyLogin.h"

#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <gtest/gtest.h>

namespace {

const QByteArray kOk = "HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok";

// Types into the proxy log-in window and presses a button.
std::function<int(QDialog&)> answerProxy(const QString& user, const QString& password, const char* button = "cmdOK")
{
    return [=](QDialog& d) {
        auto* secret = d.findChild<QLineEdit*>(QStringLiteral("txtPassword"));
        EXPECT_EQ(secret->echoMode(), QLineEdit::Password);
        d.findChild<QLineEdit*>(QStringLiteral("txtUser"))->setText(user);
        secret->setText(password);
        d.findChild<QPushButton*>(QLatin1String(button))->click();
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

TEST_F(ServiceExchangeTest, AProxyThatAsksGetsCredentialsFromThePersonOncePerTransfer)
{
    server.answers = {{kOk}, {kOk}};
    auto run = transfer();
    ScriptedUi ui;
    ui.expectModal(QStringLiteral("dlgProxyLogin"), answerProxy(QStringLiteral("desk"), QStringLiteral("pa55 word")));
    const ServiceExchange::Reply first = ServiceExchange::post(*run, url(), "message", "text/plain", 5000);
    EXPECT_EQ(first.status, 200);
    EXPECT_EQ(first.body, "ok");
    // The next exchange of the same run goes through without a question.
    const ServiceExchange::Reply second = ServiceExchange::get(*run, url(), 5000);
    EXPECT_EQ(second.body, "ok");
    EXPECT_TRUE(ui.done());
    EXPECT_EQ(server.requests.size(), 2);
    // Kept in memory only: never written to the settings.
    EXPECT_FALSE(folder.readConfigFile().contains(QLatin1String("pa55")));
}

TEST_F(ServiceExchangeTest, RefusedOrWithheldCredentialsAreAskedForOnceAndTheExchangeFails)
{
    struct Case {
        const char* name;
        std::function<int(QDialog&)> answer;
    };
    const Case cases[] = {
        {"wrong password", answerProxy(QStringLiteral("desk"), QStringLiteral("guess"))},
        {"cancelled", answerProxy(QString(), QString(), "cmdCancel")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto run = transfer();
        ScriptedUi ui;
        ui.expectModal(QStringLiteral("dlgProxyLogin"), c.answer);
        const ServiceExchange::Reply reply = ServiceExchange::post(*run, url(), "message", "text/plain", 5000);
        EXPECT_EQ(reply.status, 0);
        EXPECT_TRUE(reply.body.isEmpty());
        EXPECT_FALSE(reply.cancelled);
        EXPECT_EQ(reply.error, QStringLiteral("The proxy asks for a user name and password."));
        EXPECT_TRUE(ui.done());
    }
    EXPECT_TRUE(server.requests.isEmpty());
}

TEST(ServiceExchangeShots, ProxyLogInInBothLanguages)
{
    SKIP_WITHOUT_SHOTS();
    for (const auto& [id, suffix] : {std::pair{1033, "en"}, std::pair{3082, "es"}}) {
        changeLanguage(id, QString());
        dlgProxyLogin dialog;
        dialog.txtUser->setText(QStringLiteral("reception"));
        dialog.txtPassword->setText(QStringLiteral("secret"));
        Screenshots::save(dialog, QStringLiteral("dlgProxyLogin_%1").arg(suffix));
    }
    changeLanguage(1033, QString());
}

} // namespace
