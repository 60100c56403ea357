// The lobby board: follows the server's stream of board changes and draws every field as text.
"use strict";

(function () {
  const params = new URLSearchParams(location.search);
  const kiosk = params.get("kiosk") === "1";
  const aliveTimeout = 15000;   // no sign of life for this long: the connection is taken as lost
  const pageSeconds = 10;       // a board taller than the screen shows its pages in turn
  const smallestFont = 16;      // px; below this the board is shown in pages
  const largestFont = 44;

  const status = document.getElementById("updated");
  const problem = document.getElementById("problem");
  const titles = document.getElementById("titles");
  const body = document.getElementById("rows");
  const viewSelect = document.getElementById("view");
  const pageLabel = document.getElementById("page");

  let source = null;
  let lastMessage = 0;
  let board = null;
  let page = 0;

  if (kiosk) {
    document.body.classList.add("kiosk");
  }

  const timeText = BoardDates.time;
  const dateText = BoardDates.date;

  function markLive() {
    lastMessage = Date.now();
    status.dataset.state = "live";
    status.textContent = "Updated " + timeText(new Date());
  }

  function markLost() {
    if (status.dataset.state === "lost") {
      return;
    }
    status.dataset.state = "lost";
    status.textContent = "Connection lost at " + timeText(new Date()) + ", reconnecting…";
  }

  function cell(text, className) {
    const td = document.createElement("td");
    td.textContent = text;
    if (className) {
      td.className = className;
    }
    return td;
  }

  function setFont(font) {
    document.documentElement.style.setProperty("--row-font", font + "px");
  }

  // The largest type at which every row fits the screen; where even the smallest does not, the
  // rows are shown a page at a time.
  function fitAndPage() {
    if (!board) {
      return;
    }
    const rows = Array.from(body.rows);
    const table = document.getElementById("board");
    const header = document.getElementById("bar").offsetHeight + (problem.hidden ? 0 : problem.offsetHeight);
    const available = window.innerHeight - header - 4;
    rows.forEach((row) => { row.hidden = false; });
    let font = Math.max(smallestFont, Math.min(largestFont, available / (Math.max(rows.length, 1) + 1) / 1.3));
    setFont(font);
    // Every cell but the notes shows its whole text: long notes end in an ellipsis instead.
    const cut = () => rows.some((row) => Array.from(row.cells).some(
      (cell) => !cell.classList.contains("notes") && cell.scrollWidth > cell.clientWidth));
    while ((table.offsetHeight > available || cut()) && font > smallestFont) {
      font = Math.max(smallestFont, font * 0.94);
      setFont(font);
    }
    let perPage = rows.length;
    if (table.offsetHeight > available && rows.length > 0) {
      const rowHeight = rows[0].offsetHeight;
      perPage = Math.max(1, Math.floor((available - table.tHead.offsetHeight) / rowHeight));
    }
    const pages = Math.max(1, Math.ceil(rows.length / perPage));
    page = page % pages;
    rows.forEach((row, index) => {
      row.hidden = Math.floor(index / perPage) !== page;
    });
    pageLabel.textContent = pages > 1 ? "Page " + (page + 1) + " of " + pages : "";
  }

  function fillViews(departments) {
    const wanted = params.get("view") === "dept" ? "dept:" + (params.get("dept") || "") : (params.get("view") || "everyone");
    while (viewSelect.options.length > 3) {
      viewSelect.remove(3);
    }
    for (const department of departments) {
      const option = document.createElement("option");
      option.value = "dept:" + department;
      option.textContent = "Department: " + department;
      viewSelect.appendChild(option);
    }
    viewSelect.value = wanted;
  }

  function draw(data) {
    board = data;
    const outView = data.outView;
    titles.replaceChildren(...data.columns.map((title) => {
      const th = document.createElement("th");
      th.textContent = title;
      return th;
    }));
    body.replaceChildren(...data.rows.map((person) => {
      const tr = document.createElement("tr");
      tr.className = outView ? "outview" : (person["in"] ? "in" : "out");
      if (!outView) {
        tr.style.backgroundColor = person["in"] ? data.colors["in"] : data.colors.out;
        tr.style.color = data.colors.text;
      }
      tr.append(
        cell(person.name, "name"),
        cell(person.status, "status"),
        cell(person.return_time, "time"),
        cell(dateText(person.return_date), "date"),
        cell(person.notes, "notes"),
        cell(person.department, "dept"),
        cell(person.phone, "phone"));
      return tr;
    }));
    document.body.classList.toggle("outview", outView);
    fillViews(data.departments || []);
    fitAndPage();
  }

  function eventsAddress() {
    const query = new URLSearchParams();
    for (const name of ["view", "dept"]) {
      if (params.get(name)) {
        query.set(name, params.get(name));
      }
    }
    const text = query.toString();
    return "/events" + (text ? "?" + text : "");
  }

  function connect() {
    if (source) {
      source.close();
    }
    source = new EventSource(eventsAddress());
    source.addEventListener("board", (event) => {
      draw(JSON.parse(event.data));
      markLive();
      if (performance.getEntriesByName("board-drawn").length === 0) {
        performance.mark("board-drawn"); // for the first-paint benchmark
      }
    });
    source.addEventListener("alive", (event) => {
      const alive = JSON.parse(event.data);
      problem.hidden = !alive.problem;
      problem.textContent = alive.problem || "";
      markLive();
    });
    source.onerror = () => {
      markLost();
      if (source.readyState === EventSource.CLOSED) {
        setTimeout(connect, 2000);
      }
    };
  }

  viewSelect.addEventListener("change", () => {
    const value = viewSelect.value;
    const query = new URLSearchParams();
    if (value.startsWith("dept:")) {
      query.set("view", "dept");
      query.set("dept", value.slice(5));
    } else if (value !== "everyone") {
      query.set("view", value);
    }
    if (kiosk) {
      query.set("kiosk", "1");
    }
    location.search = query.toString();
  });

  setInterval(() => {
    if (lastMessage && Date.now() - lastMessage > aliveTimeout) {
      markLost();
      lastMessage = Date.now();
      connect();
    }
  }, 2000);
  setInterval(() => {
    page += 1;
    fitAndPage();
  }, pageSeconds * 1000);
  window.addEventListener("resize", fitAndPage);
  connect();
})();
