#include "LibraryFixture.h"
#include "LibrarySeeder.h"
#include "LibraryServer.h"
#include "LibrarySettings.h"
#include "MainWindow.h"
#include "OpdsFeed.h"
#include "PdfFiles.h"
#include "QtModules.h"
#include "SharingPage.h"
#include "SharingStatus.h"
#include "TagsAndSeries.h"
#include "TestEnvironment.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTcpServer>
#include <QTcpSocket>

namespace {
struct Reply
{
    int status = 0;
    QByteArray body;
    QNetworkReply::NetworkError error = QNetworkReply::NoError;
    QHash<QByteArray, QByteArray> headers;
};
} // namespace

// The shared library over real HTTP on loopback: feeds, downloads, covers, the web page, and
// what it refuses.
class TestLibraryServer : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void feeds_leadEverywhere_andEveryDownloadIsTheStoredFile();
    void ranges_passwords_unknownIdsAndPathTricks();
    void webPage_inABrowser_listsTheBooks_andDownloads();
    void stopping_closesThePort();
    void sharingPage_turnsItOn_theStatusBarTurnsItOff();

private:
    Reply get(const QString& path, const QByteArray& password = "secret", const QByteArray& range = QByteArray());
    QString url(const QString& path) const { return QString("http://127.0.0.1:%1%2").arg(server->port()).arg(path); }

    std::unique_ptr<LibraryFixture> library;
    std::unique_ptr<LibraryServer> server;
    QNetworkAccessManager network;
    QHash<QString, QString> md5OfFile; // file name -> MD5 of its bytes
};

void TestLibraryServer::init()
{
    library = std::make_unique<LibraryFixture>();
    LibrarySeeder seeder(library->dataDir(), library->filesDir());
    // 60 books: two pages of a feed. The first has a real PDF, a cover, a tag and a series.
    const int first = seeder.addBook({.title = "Ünïcode Title \"quoted\"",
                                      .authors = {"Ann Archer"},
                                      .description = "Words & more",
                                      .fileNames = {"Ünïcode book.pdf", "extra.epub"},
                                      .coverColor = QColor(Qt::red)});
    QVERIFY(PdfFiles::writeTextPages(library->filesDir() + "Ünïcode book.pdf", {"One page", "Two pages"}));
    TagsAndSeries shelving;
    shelving.tags = {"classics"};
    shelving.series = "Cycle";
    shelving.number = 1;
    QVERIFY(shelving.write(first));
    for (int n = 2; n <= 60; ++n) {
        seeder.addBook({.title = QString("Book %1").arg(n, 2, 10, QChar('0')),
                        .authors = {"Ben Brook"},
                        .fileNames = {QString("book%1.txt").arg(n)}});
    }
    md5OfFile.clear();
    for (const QFileInfo& file : QDir(library->filesDir()).entryInfoList(QDir::Files)) {
        QFile bytes(file.absoluteFilePath());
        QVERIFY(bytes.open(QIODevice::ReadOnly));
        md5OfFile.insert(file.fileName(), QCryptographicHash::hash(bytes.readAll(), QCryptographicHash::Md5).toHex());
    }
    server = std::make_unique<LibraryServer>(library->library());
    QString problem;
    QVERIFY2(server->start(0, "secret", &problem), qPrintable(problem));
}

void TestLibraryServer::cleanup()
{
    server.reset();
    library.reset();
}

Reply TestLibraryServer::get(const QString& path, const QByteArray& password, const QByteArray& range)
{
    QNetworkRequest request{QUrl(url(path))};
    if (!password.isEmpty()) {
        request.setRawHeader("Authorization", "Basic " + ("reader:" + password).toBase64());
    }
    if (!range.isEmpty()) {
        request.setRawHeader("Range", range);
    }
    QNetworkReply* reply = network.get(request);
    QSignalSpy finished(reply, &QNetworkReply::finished);
    if (!reply->isFinished()) {
        finished.wait(10000);
    }
    Reply result;
    result.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    result.body = reply->readAll();
    result.error = reply->error();
    for (const auto& [name, value] : reply->rawHeaderPairs()) {
        result.headers.insert(name.toLower(), value);
    }
    reply->deleteLater();
    return result;
}

void TestLibraryServer::feeds_leadEverywhere_andEveryDownloadIsTheStoredFile()
{
    // Walks every feed from the root, follows every link, and fetches every file and cover.
    QStringList toVisit = {"/opds"};
    QSet<QString> visited;
    QSet<QString> downloads;
    QSet<QString> rels;
    while (!toVisit.isEmpty()) {
        const QString path = toVisit.takeFirst();
        if (visited.contains(path)) {
            continue;
        }
        visited.insert(path);
        const Reply feed = get(path);
        QVERIFY2(feed.status == 200, qPrintable(path));
        QVERIFY2(feed.headers.value("content-type").startsWith("application/atom+xml;profile=opds-catalog"),
                 qPrintable(path));
        QXmlStreamReader xml(feed.body);
        while (!xml.atEnd()) {
            if (xml.readNext() == QXmlStreamReader::StartElement && xml.name() == QLatin1String("link")) {
                const QString rel = xml.attributes().value("rel").toString();
                const QString href = xml.attributes().value("href").toString();
                const QString type = xml.attributes().value("type").toString();
                rels.insert(rel);
                if (rel == OpdsFeed::relation("acquisition")) {
                    downloads.insert(href + "|" + xml.attributes().value("title").toString() + "|" + type + "|" +
                                     xml.attributes().value("length").toString());
                } else if (type.startsWith("application/atom+xml")) {
                    toVisit << href;
                } else if (type == "image/jpeg") {
                    const Reply image = get(href);
                    QCOMPARE(image.status, 200);
                    QVERIFY(!QImage::fromData(image.body, "JPG").isNull());
                }
            }
        }
        QVERIFY2(!xml.hasError(), qPrintable(path + ": " + xml.errorString()));
    }
    for (const QString& rel : {QString("self"), QString("start"), QString("search"), QString("subsection"),
                               QString("next"), QString("previous"), QString("first"), QString("last"),
                               OpdsFeed::relation("image"), OpdsFeed::relation("image/thumbnail")}) {
        QVERIFY2(rels.contains(rel), qPrintable(rel));
    }
    QVERIFY(visited.contains("/opds/tag/classics") && visited.contains("/opds/series/Cycle"));
    QCOMPARE(downloads.size(), 61);
    for (const QString& download : std::as_const(downloads)) {
        const QStringList parts = download.split('|');
        const Reply file = get(parts.at(0));
        QCOMPARE(file.status, 200);
        QCOMPARE(QString(QCryptographicHash::hash(file.body, QCryptographicHash::Md5).toHex()),
                 md5OfFile.value(parts.at(1)));
        QCOMPARE(file.headers.value("content-length").toLongLong(), file.body.size());
        QCOMPARE(parts.at(3).toLongLong(), QFileInfo(library->filesDir() + parts.at(1)).size());
        QVERIFY(!file.headers.value("etag").isEmpty() && !file.headers.value("last-modified").isEmpty());
        if (parts.at(1) == "Ünïcode book.pdf") {
            QCOMPARE(parts.at(2), QString("application/pdf"));
            QCOMPARE(file.headers.value("content-disposition"),
                     QByteArray("attachment; filename=\"_n_code book.pdf\"; "
                                "filename*=UTF-8''%C3%9Cn%C3%AFcode%20book.pdf"));
        }
    }
    // A search in both scopes, and the description of it.
    QVERIFY(get("/opds/search?q=Book%2007").body.contains("<title>Book 07</title>"));
    QVERIFY(get("/opds/search?q=Archer&scope=everything").body.contains("<title>Ünïcode Title"));
    QVERIFY(!get("/opds/search?q=Archer").body.contains("<title>Ünïcode Title"));
    QVERIFY(get("/opensearch.xml").body.contains("template=\"/opds/search?q={searchTerms}\""));
    // Recently Added: the newest first.
    const QByteArray recent = get("/opds/recent").body;
    QVERIFY(recent.indexOf("<title>Book 60</title>") > 0);
    QVERIFY(recent.indexOf("<title>Book 60</title>") < recent.indexOf("<title>Book 59</title>"));
}

void TestLibraryServer::ranges_passwords_unknownIdsAndPathTricks()
{
    QFile pdf(library->filesDir() + "Ünïcode book.pdf");
    QVERIFY(pdf.open(QIODevice::ReadOnly));
    const QByteArray bytes = pdf.readAll();
    const Reply whole = get("/file/1");
    QCOMPARE(whole.body, bytes);
    const Reply slice = get("/file/1", "secret", "bytes=5-9");
    QCOMPARE(slice.status, 206);
    QCOMPARE(slice.body, bytes.mid(5, 5));
    QCOMPARE(slice.headers.value("content-range"), QString("bytes 5-9/%1").arg(bytes.size()).toLatin1());
    QCOMPARE(get("/file/1", "secret", "bytes=-4").body, bytes.right(4));
    QCOMPARE(get("/file/1", "secret", QString("bytes=%1-").arg(bytes.size() - 3).toLatin1()).body, bytes.right(3));
    QCOMPARE(get("/file/1", "secret", QString("bytes=%1-").arg(bytes.size()).toLatin1()).status, 416);
    // A large download its client leaves half-way: the server goes on serving.
    {
        QFile big(library->filesDir() + "Ünïcode book.pdf");
        QVERIFY(big.open(QIODevice::WriteOnly));
        for (int n = 0; n < 48; ++n) {
            big.write(QByteArray(1 << 20, 'x'));
        }
    }
    for (int round = 0; round < 3; ++round) {
        QTcpSocket leaving;
        QSignalSpy started(&leaving, &QTcpSocket::readyRead);
        leaving.connectToHost(QHostAddress::LocalHost, server->port());
        leaving.write("GET /file/1 HTTP/1.1\r\nHost: 127.0.0.1\r\nAuthorization: Basic " +
                      QByteArray("reader:secret").toBase64() + "\r\n\r\n");
        QVERIFY(started.wait(5000));
        leaving.abort();
    }
    QCOMPARE(get("/file/1").body, QByteArray(48 << 20, 'x'));

    // Every route needs the password, covers too.
    for (const QString path : {"/", "/opds", "/file/1", "/cover/1", "/thumbnail/1"}) {
        QCOMPARE(get(path, QByteArray()).status, 401);
        QCOMPARE(get(path, "wrong").status, 401);
    }
    // Ids the library does not have, and paths that try to leave it, sent as they are.
    for (const QByteArray path : {"/file/9999", "/cover/9999", "/file/..%2F..%2Fetc%2Fpasswd", "/file/1/../2",
                                  "/../etc/passwd", "/file/-1", "/opds/author/abc", "/etc/passwd"}) {
        QTcpSocket raw;
        QSignalSpy answered(&raw, &QTcpSocket::readyRead);
        raw.connectToHost(QHostAddress::LocalHost, server->port());
        raw.write("GET " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\nAuthorization: Basic " +
                  QByteArray("reader:secret").toBase64() + "\r\nConnection: close\r\n\r\n");
        QVERIFY(answered.wait(5000));
        const QByteArray answer = raw.readAll();
        QVERIFY2(answer.startsWith("HTTP/1.1 404"), path + " " + answer.left(40));
    }
    // A client that keeps guessing waits, whatever it sends then.
    for (int attempt = 0; attempt < 10; ++attempt) {
        get("/opds", "guess");
    }
    QCOMPARE(get("/opds", "secret").status, 429);
}

void TestLibraryServer::webPage_inABrowser_listsTheBooks_andDownloads()
{
    const Reply page = get("/?page=2");
    QCOMPARE(page.status, 200);
    QVERIFY(page.body.contains("Page 2 of 2"));
    const QString chromium = QStandardPaths::findExecutable("chromium");
    if (chromium.isEmpty()) {
        QSKIP("chromium is not installed");
    }
    QProcess browser;
    browser.start(chromium, {"--headless", "--no-sandbox", "--disable-gpu", "--dump-dom",
                             "--user-data-dir=" + QDir::homePath() + "/chromium",
                             QString("http://reader:secret@127.0.0.1:%1/?q=Book").arg(server->port())});
    QVERIFY(browser.waitForStarted());
    while (!browser.waitForFinished(50)) {
        QCoreApplication::processEvents(); // the server answers on this thread
    }
    const QString dom = QString::fromUtf8(browser.readAllStandardOutput());
    QVERIFY2(dom.count("class=\"book\"") == 50, qPrintable(dom.left(400)));
    static const QRegularExpression link("href=\"(/file/\\d+)\"");
    const QRegularExpressionMatch download = link.match(dom);
    QVERIFY(download.hasMatch());
    const Reply file = get(download.captured(1));
    QCOMPARE(file.status, 200);
    QVERIFY(md5OfFile.values().contains(QCryptographicHash::hash(file.body, QCryptographicHash::Md5).toHex()));
}

void TestLibraryServer::stopping_closesThePort()
{
    const quint16 port = server->port();
    server->stop();
    QVERIFY(!server->isRunning());
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, port);
    QVERIFY(!socket.waitForConnected(2000));
    QVERIFY(LibraryServer::isLocalNetwork(QHostAddress("192.168.1.20")));
    QVERIFY(LibraryServer::isLocalNetwork(QHostAddress("172.20.0.1")));
    QVERIFY(LibraryServer::isLocalNetwork(QHostAddress("fe80::1")));
    QVERIFY(!LibraryServer::isLocalNetwork(QHostAddress("8.8.8.8")));
    QVERIFY(!LibraryServer::isLocalNetwork(QHostAddress("172.32.0.1")));
    QVERIFY(!LibraryServer::isLocalNetwork(QHostAddress("2001:db8::1")));
}

// Off by default; turned on in Preferences it answers at once, with its address in the status
// bar, whose button turns it off again. A busy port says so.
void TestLibraryServer::sharingPage_turnsItOn_theStatusBarTurnsItOff()
{
    server.reset();
    library->library().close();
    QTcpServer probe;
    QVERIFY(probe.listen(QHostAddress::Any, 0));
    const int port = probe.serverPort();
    probe.close();
    LibrarySettings().setSharingPort(port);
    MainWindow window(library->library());
    window.show();
    auto* status = window.findChild<SharingStatus*>("sharingStatus");
    QVERIFY(status && !status->isVisible() && !status->server()->isRunning());

    SharingPage page(&window);
    auto* password = page.findChild<QLineEdit*>("passwordField");
    QCOMPARE(password->text().size(), 12);
    password->setText("open sesame");
    page.findChild<QCheckBox*>("shareCheck")->setChecked(true);
    QVERIFY(status->isVisible());
    QVERIFY(!page.findChild<QLabel*>("qrCode")->pixmap().isNull());
    QCOMPARE(page.findChild<QLabel*>("addressField")->text(), status->address());
    QVERIFY(status->address().endsWith(QString(":%1/").arg(port)));
    server.reset();
    QNetworkRequest request{QUrl(QString("http://127.0.0.1:%1/opds").arg(port))};
    request.setRawHeader("Authorization", "Basic " + QByteArray("any:open sesame").toBase64());
    QNetworkReply* reply = network.get(request);
    QSignalSpy finished(reply, &QNetworkReply::finished);
    QVERIFY(finished.wait(10000));
    QCOMPARE(reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 200);
    reply->deleteLater();
    // Only this machine's own and private-network addresses, unless public ones are allowed,
    // with a warning.
    const QList<QHostAddress> local = status->server()->addresses();
    QVERIFY(local.contains(QHostAddress(QHostAddress::LocalHost)));
    QVERIFY(std::all_of(local.begin(), local.end(), LibraryServer::isLocalNetwork));
    auto* publicToo = page.findChild<QCheckBox*>("publicCheck");
    QVERIFY(page.findChild<QLabel*>("publicWarning")->isHidden());
    publicToo->setChecked(true);
    QVERIFY(!page.findChild<QLabel*>("publicWarning")->isHidden());
    QCOMPARE(status->server()->addresses(), QList<QHostAddress>{QHostAddress(QHostAddress::Any)});
    QCOMPARE(page.findChild<QLabel*>("addressField")->text(), status->address());
    publicToo->setChecked(false);
    QCOMPARE(status->server()->addresses(), local);

    status->findChild<QToolButton*>("stopSharing")->click();
    QVERIFY(!status->server()->isRunning() && !LibrarySettings().sharingOn());
    // Another program on the port: the page says so.
    QTcpServer squatter;
    QVERIFY(squatter.listen(QHostAddress::Any, port));
    page.findChild<QCheckBox*>("shareCheck")->setChecked(false);
    page.findChild<QCheckBox*>("shareCheck")->setChecked(true);
    QVERIFY2(page.findChild<QLabel*>("sharingProblem")->text().startsWith(QString("Port %1 cannot be used").arg(port)),
             qPrintable(page.findChild<QLabel*>("sharingProblem")->text()));
    QVERIFY(!status->isVisible());
    LibrarySettings().remove("sharing");
}

LIRENTA_TEST_MAIN(TestLibraryServer)
#include "TestLibraryServer.moc"
