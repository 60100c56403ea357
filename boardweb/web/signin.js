// Signs in with the secret that the link carries after its "#" (which no browser sends to a server).
"use strict";

(async function () {
  const message = document.getElementById("message");
  const secret = location.hash.slice(1);
  history.replaceState(null, "", "/signin"); // the secret leaves the address bar and the history
  if (!secret) {
    message.textContent = "Open the personal link you were given (it ends in a long code).";
    return;
  }
  try {
    const answer = await fetch("/signin", {
      method: "POST",
      headers: { "Content-Type": "application/json" },
      body: JSON.stringify({ secret: secret }),
      credentials: "same-origin",
    });
    const result = await answer.json();
    if (answer.ok) {
      location.replace(result.next);
      return;
    }
    message.textContent = result.error || "The link could not be used.";
  } catch (failure) {
    message.textContent = "The board cannot be reached. Try again in a moment.";
  }
})();
