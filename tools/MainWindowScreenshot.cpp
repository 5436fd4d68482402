// Starts the main window on a seeded demonstration library, selects a book, writes a note
// and saves a picture of the window into the folder given as the first argument.
#include "ConfigDialog.h"
#include "ContentIndexer.h"
#include "DataDirectories.h"
#include "DemoLibrary.h"
#include "ItemViews.h"
#include "LibraryDatabase.h"
#include "LibrarySeeder.h"
#include "LibrarySettings.h"
#include "MainWindow.h"
#include "PdfFiles.h"
#include "PdfReader.h"
#include "Prompt.h"
#include "RichTextEditor.h"
#include "SharingPage.h"
#include "TagsAndSeries.h"
#include "TestEnvironment.h"
#include "WebBrowser.h"
#include "ZipWriter.h"
#include "searchbox.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPdfWriter>
#include <QProcess>
#include <QScrollBar>
#include <QSqlQuery>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QTextEdit>
#include <QToolBox>
#include <QTreeWidget>

// Twelve pages of text in five sections, with the sections as the outline.
static void writeGlacierNotes(const QString& pdf)
{
    QStringList pageTexts;
    const QStringList sections = {"Where the ice begins", "How a glacier moves", "Snow into ice", "Meltwater",
                                  "The glacier's edge"};
    for (int page = 0; page < 12; ++page) {
        pageTexts << QString("%1\n\nPage %2. A glacier is snow that stayed: each winter's snow presses on the last, "
                             "until the lower layers turn to ice and begin, slowly, to flow downhill under their own "
                             "weight. Fresh snow on the surface shows the season; the blue ice deep below is older "
                             "than any town in the valley.%3")
                         .arg(sections.at(page * sections.size() / 12))
                         .arg(page + 1)
                         .arg(page == 7 ? " Meltwater carves tunnels under the glacier." : "");
    }
    PdfFiles::writeTextPages(pdf, pageTexts);
    QList<std::pair<QString, int>> outline;
    for (int i = 0; i < sections.size(); ++i) {
        outline.append({sections.at(i), int((i * 12 + sections.size() - 1) / sections.size())});
    }
    PdfFiles::addOutline(pdf, outline);
}

int main(int argc, char** argv)
{
    TestEnvironment environment;
    QApplication app(argc, argv);
    const QString out = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(".");
    QDir().mkpath(out);
    LibraryDatabase library;
    {
        // The first run: an empty library and its welcome.
        MainWindow first(library);
        first.resize(1280, 800);
        first.show();
        QTest::qWait(500);
        first.grab().save(out + "/welcome.png");
    }
    library.close();
    {
        const DataDirectories::Paths paths = DataDirectories::setDataDir();
        library.open(paths.dataDir);
        DemoLibrary::seed(LibrarySeeder(paths.dataDir, paths.libraryDir + "Books/"));
        library.close();
    }

    // Tags and series on some books; a few books whose only picture is their PDF's first page.
    {
        const DataDirectories::Paths paths = DataDirectories::setDataDir();
        library.open(paths.dataDir);
        QSqlQuery books("SELECT iid FROM books ORDER BY iid LIMIT 6");
        const QStringList tags = {"classics, winter", "science fiction", "classics",
                                  "essays, nature",   "winter",          "science fiction, classics"};
        for (int i = 0; books.next(); ++i) {
            TagsAndSeries shelving;
            shelving.tags = TagsAndSeries::parseTags(tags.at(i));
            if (i < 3) {
                shelving.series = "The Hainish Cycle";
                shelving.number = i + 1;
            }
            shelving.write(books.value(0).toInt());
        }
        LibrarySeeder seeder(paths.dataDir, paths.libraryDir + "Books/");
        const QList<std::pair<QString, QColor>> scanned = {{"Field Notes on Rivers", QColor(40, 90, 140)},
                                                           {"A Glossary of Snow", QColor(200, 70, 60)},
                                                           {"Small Machines", QColor(60, 140, 90)}};
        for (const auto& [title, colour] : scanned) {
            const QString name = QString(title).replace(' ', '_') + ".pdf";
            seeder.addBook({.title = title, .authors = {"Ann Example"}, .fileNames = {name}});
            QPdfWriter writer(paths.libraryDir + "Books/" + name);
            writer.setResolution(72);
            QPainter painter(&writer);
            painter.fillRect(QRect(40, 40, 515, 540), colour);
            painter.setPen(Qt::white);
            painter.setFont(QFont("Sans", 34, QFont::Bold));
            painter.drawText(QRect(60, 120, 475, 400), Qt::AlignCenter | Qt::TextWordWrap, title);
            painter.setPen(Qt::black);
            painter.setFont(QFont("Sans", 20));
            painter.drawText(QRect(40, 620, 515, 80), Qt::AlignCenter, "Ann Example");
        }
        seeder.addBook({.title = "Notes on Glaciers", .authors = {"Ann Example"}, .fileNames = {"glaciers.pdf"}});
        writeGlacierNotes(paths.libraryDir + "Books/glaciers.pdf");
        library.close();
    }

    MainWindow window(library);
    window.resize(1280, 800);
    window.show();
    QTest::qWait(300);
    // The covers made from the PDFs' first pages.
    window.findChild<QAction*>("actionMakeCovers")->trigger();
    QTest::qWait(300);
    auto* view = window.findChild<ItemViews*>("ItemViews");
    auto* table = view->findChild<QTableWidget*>("viewTable");
    table->selectRow(2);
    window.findChild<QAction*>("actionNotes")->setChecked(true);
    auto* editor = window.getNotes()->findChild<QTextEdit*>("textEdit");
    editor->setHtml("<h2>Reading notes</h2><p>Re-read the <b>chapter on Winter</b> before the book club.</p>"
                    "<ul><li>Estraven</li><li>the Ekumen</li></ul>");
    // Show the library tree with its authors rather than the information page.
    window.findChild<QToolBox*>("mainToolbox")->setCurrentIndex(0);
    auto* tree = window.findChild<QTreeWidget*>("libraryList");
    tree->topLevelItem(1)->setExpanded(true);
    QTest::qWait(800);
    window.grab().save(out + "/mainwindow-table.png");
    window.findChild<QToolBox*>("mainToolbox")->setCurrentIndex(1);

    // Everything: the search finds books by their tags, series and notes too.
    window.findChild<QAction*>("actionSearchEverything")->trigger();
    window.getSearchBox()->setTerms("classics");
    table->horizontalScrollBar()->setValue(0);
    QTest::qWait(500);
    {
        // The View menu's search scope, drawn over the window where it opens.
        QPixmap shot = window.grab();
        auto* viewMenu = window.findChild<QMenu*>("menuView");
        auto* scopes = window.findChild<QMenu*>("menuSearchScope");
        viewMenu->popup(window.mapToGlobal(QPoint(150, 24)));
        QTest::qWait(200);
        const QRect scopeEntry = viewMenu->actionGeometry(scopes->menuAction());
        scopes->popup(viewMenu->mapToGlobal(QPoint(viewMenu->width() - 4, scopeEntry.top())));
        QTest::qWait(300);
        QPainter painter(&shot);
        for (QMenu* menu : {viewMenu, scopes}) {
            painter.drawPixmap(window.mapFromGlobal(menu->mapToGlobal(QPoint(0, 0))), menu->grab());
        }
        painter.end();
        shot.save(out + "/mainwindow-search-tags.png");
        scopes->close();
        viewMenu->close();
    }
    window.getSearchBox()->setTerms("");
    window.findChild<QAction*>("actionSearchTitles")->trigger();

    window.findChild<QAction*>("actionView")->trigger();
    QTest::qWait(1500);
    window.grab().save(out + "/mainwindow-grid.png");

    // A reader tab on a small EPUB.
    const QString epub = QDir::homePath() + "/The Winter Journey.epub";
    QList<ZipWriter::Entry> files;
    QString points;
    for (int i = 1; i <= 4; ++i) {
        files.append({QString("Text/chapter%1.html").arg(i),
                      QString("<html><head><style>body{font-family:serif;margin:2em;line-height:1.5}</style></head>"
                              "<body><h2>Chapter %1</h2><p>The snow had come early to Karhide that year, and the "
                              "envoy walked out across the ice with nothing but a sledge and a stove.</p>"
                              "<p>Day after day the wind came down from the glacier.</p></body></html>")
                          .arg(i)
                          .toUtf8()});
        points += QString("<navPoint id='p%1'><navLabel><text>Chapter %1</text></navLabel>"
                          "<content src='Text/chapter%1.html'/></navPoint>")
                      .arg(i);
    }
    files.append({"toc.ncx", ("<?xml version='1.0'?><ncx xmlns='http://www.daisy.org/z3986/2005/ncx/'><docTitle><text>"
                              "The Winter Journey</text></docTitle><navMap>" +
                              points + "</navMap></ncx>")
                                 .toUtf8()});
    ZipWriter::writeEpub(epub, files);
    Prompt::queueFileName(epub);
    window.findChild<QAction*>("actionOpen")->trigger();
    auto* tabs = window.findChild<QTabWidget*>("tabWidget");
    tabs->setCurrentIndex(tabs->count() - 1);
    window.findChild<QAction*>("actionNotes")->setChecked(false);
    QTest::qWait(2500);
    window.grab().save(out + "/mainwindow-reader.png");

    // Inside Books: the places a search found in the book selected.
    {
        const ContentIndexer& indexer = library.contentIndexer();
        if (!QTest::qWaitFor([&indexer] { return indexer.isIdle() && indexer.totalCount() > 0; }, 20000)) {
            std::fprintf(stderr, "the books were not indexed in time\n");
        }
        tabs->setCurrentIndex(0);
        window.findChild<QAction*>("actionList")->trigger();
        window.findChild<QAction*>("actionSearchInsideBooks")->trigger();
        window.getSearchBox()->setTerms("meltwater glacier");
        QTest::qWait(500);
        table->selectRow(table->row(table->findItems("Notes on Glaciers", Qt::MatchExactly).first()));
        QTest::qWait(800);
        window.grab().save(out + "/mainwindow-inside-books.png");
        window.getSearchBox()->setTerms("");
        window.findChild<QAction*>("actionSearchTitles")->trigger();
    }

    // A PDF in its tab: the contents from its outline and the matches of a find.
    const QString pdf = QDir::homePath() + "/Notes on Glaciers.pdf";
    writeGlacierNotes(pdf);
    Prompt::queueFileName(pdf);
    window.findChild<QAction*>("actionOpen")->trigger();
    auto* pdfTab = qobject_cast<PdfReader*>(tabs->currentWidget());
    QTest::qWait(500);
    pdfTab->findChild<QLineEdit*>("findField")->setText("snow");
    QTest::qWait(500);
    pdfTab->findNext();
    QTest::qWait(1500);
    window.grab().save(out + "/mainwindow-pdf.png");

    // A browser tab on a local page.
    const QString page = QDir::homePath() + "/welcome.html";
    QFile html(page);
    html.open(QIODevice::WriteOnly);
    html.write("<html><head><title>Welcome to Lirenta</title></head><body style='font-family:sans-serif;margin:2em'>"
               "<h1>A page to keep</h1><p>Press the PDF button on the right of the address bar to capture this page "
               "into your library as a web page item, with its text and a thumbnail.</p></body></html>");
    html.close();
    window.findChild<QAction*>("actionWeb")->trigger();
    auto* browser = qobject_cast<WebBrowser*>(tabs->currentWidget());
    browser->openUrl(QUrl::fromLocalFile(page).toString());
    QTest::qWait(2500);
    window.grab().save(out + "/mainwindow-browser.png");

    // Sharing: its page in Preferences, and the library's web page as a phone's browser shows it.
    LibrarySettings sharing;
    sharing.setSharingPort(18580);
    sharing.setSharingPassword("shelf-reader");
    {
        ConfigDialog dialog(&window);
        auto* page = new SharingPage(&dialog);
        dialog.addPage(page, QIcon(":/icons/icons/48x48/sharing.png"), "Sharing");
        dialog.resize(700, 520);
        dialog.show();
        page->findChild<QCheckBox*>("shareCheck")->setChecked(true);
        QTest::qWait(300);
        dialog.grab().save(out + "/preferences-sharing.png");
    }
    QProcess chromium;
    chromium.start("chromium",
                   {"--headless", "--no-sandbox", "--disable-gpu", "--hide-scrollbars", "--window-size=412,860",
                    "--screenshot=" + out + "/sharing-webpage.png", "--user-data-dir=" + QDir::homePath() + "/chromium",
                    "http://reader:shelf-reader@127.0.0.1:18580/"});
    while (chromium.state() != QProcess::NotRunning) {
        QTest::qWait(50); // the window's thread answers the browser
    }
    return 0;
}
