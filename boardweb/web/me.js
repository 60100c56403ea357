// A person's own status from their phone: every change goes to the server with the page's change
// token, and every text from the board is put on the page as text.
"use strict";

(function () {
  const message = document.getElementById("message");
  const ownRow = document.getElementById("ownRow");
  const events = document.getElementById("events");
  const times = document.getElementById("times");
  const returnPart = document.getElementById("returnPart");
  const backInput = document.getElementById("back");
  const dateInput = document.getElementById("date");
  const notesInput = document.getElementById("notes");
  let csrf = "";
  let row = null;

  function say(text, isError) {
    message.hidden = !text;
    message.textContent = text || "";
    message.className = isError ? "error" : "done";
  }

  function button(text, data, onClick) {
    const b = document.createElement("button");
    b.type = "button";
    b.textContent = text;
    Object.assign(b.dataset, data);
    b.addEventListener("click", onClick);
    return b;
  }

  function show(current) {
    row = current;
    document.getElementById("name").textContent = current.name;
    const away = current.status !== current.titles[0];
    let text = current.status;
    if (away && current.return_time) {
      text += ", back " + current.return_time;
    }
    if (away && current.return_date) {
      text += " on " + BoardDates.date(current.return_date);
    }
    document.getElementById("current").textContent = text;
    events.replaceChildren(...current.titles.filter((title, index) => title && current.titles.indexOf(title) === index)
      .map((title) => {
        const b = button(title, { title: title }, () => change({ status: title }));
        b.classList.toggle("chosen", title === current.status);
        return b;
      }));
    times.replaceChildren(...current.return_times.map((time) => {
      const b = button(time, { time: time }, () => change({ back: time }));
      b.classList.toggle("chosen", time === current.return_time);
      return b;
    }));
    returnPart.classList.toggle("disabled", !away);
    for (const control of returnPart.querySelectorAll("button, input")) {
      control.disabled = !away;
    }
    backInput.value = current.return_time === "?" ? "" : current.return_time;
    dateInput.value = current.return_date;
    if (document.activeElement !== notesInput) {
      notesInput.value = current.notes;
    }
    ownRow.hidden = false;
  }

  function refused(status, result) {
    if (status === 401) {
      ownRow.hidden = true;
      return "You are not signed in here. Open your personal link on this phone.";
    }
    if (status === 403 && !csrf) {
      ownRow.hidden = true;
    }
    return result.error || "The change was not made.";
  }

  async function load() {
    try {
      const answer = await fetch("/api/me", { credentials: "same-origin" });
      const result = await answer.json();
      if (!answer.ok) {
        say(refused(answer.status, result), true);
        return;
      }
      csrf = result.csrf;
      show(result);
    } catch (failure) {
      say("The board cannot be reached. Try again in a moment.", true);
    }
  }

  async function change(fields) {
    say("Saving…", false);
    try {
      const answer = await fetch("/api/me", {
        method: "POST",
        credentials: "same-origin",
        headers: { "Content-Type": "application/json", "X-CSRF-Token": csrf },
        body: JSON.stringify(fields),
      });
      const result = await answer.json();
      if (!answer.ok) {
        say(refused(answer.status, result), true);
        return;
      }
      show(result);
      say("Saved.", false);
    } catch (failure) {
      say("The board cannot be reached; nothing was saved. Try again in a moment.", true);
    }
  }

  document.getElementById("typedTime").addEventListener("submit", (event) => {
    event.preventDefault();
    change({ back: backInput.value.trim() });
  });
  document.getElementById("dateForm").addEventListener("submit", (event) => {
    event.preventDefault();
    change({ date: dateInput.value });
  });
  document.getElementById("clearDate").addEventListener("click", () => change({ date: "" }));
  document.getElementById("notesForm").addEventListener("submit", (event) => {
    event.preventDefault();
    change({ notes: notesInput.value });
  });
  document.getElementById("signout").addEventListener("click", async () => {
    await fetch("/signout", { method: "POST", credentials: "same-origin", headers: { "X-CSRF-Token": csrf } });
    location.replace("/signin");
  });
  load();
})();
